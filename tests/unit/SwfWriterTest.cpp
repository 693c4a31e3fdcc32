// The project's SWF writer: the header, the stage record and compression, which every test
// movie relies on.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tools/swf/SwfBytes.h"
#include "tools/swf/SwfMovie.h"

namespace {
uint32_t U32(const std::string& s, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(s[at + i]);
  return value;
}

std::string Inflate(const std::string& data, size_t size) {
  std::string out(size, '\0');
  uLongf length = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(data.data()), data.size()),
            Z_OK);
  out.resize(length);
  return out;
}
}  // namespace

TEST(SwfWriter, WritesTheStageOfA550By400MovieAsFlashDoes) {
  EXPECT_EQ(swf::Rect(0, 11000, 0, 8000), std::string("\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00", 9));
  // Two bits hold -1 (11) and 1 (01): 00010 11 01 00 00, padded.
  EXPECT_EQ(swf::Rect(-1, 1, 0, 0), std::string("\x16\x80", 2));
}

TEST(SwfWriter, StatesTheUncompressedLengthForEitherCompression) {
  swf::Movie plain(6), packed(6, swf::Compression::Zlib);
  for (swf::Movie* movie : {&plain, &packed}) {
    movie->AddTextField({.name = "langText", .text = "hello"});
    movie->AddFrame(swf::Actions().FSCommand("a", "b")).AddFrames(2);
  }
  const std::string fws = plain.Bytes(), cws = packed.Bytes();
  EXPECT_EQ(fws.substr(0, 4), std::string("FWS\x06", 4));
  EXPECT_EQ(cws.substr(0, 4), std::string("CWS\x06", 4));
  EXPECT_EQ(U32(fws, 4), fws.size());
  EXPECT_EQ(U32(cws, 4), fws.size());
  EXPECT_EQ(Inflate(cws.substr(8), fws.size() - 8), fws.substr(8));
  // Frame rate 30.0 and three frames follow the stage.
  EXPECT_EQ(fws.substr(17, 4), std::string("\x00\x1e\x03\x00", 4));
}

TEST(SwfWriter, UsesTheLongTagHeaderFrom63BytesOn) {
  EXPECT_EQ(swf::Tag(12, std::string(62, 'x')).substr(0, 2), std::string("\x3e\x03", 2));
  EXPECT_EQ(swf::Tag(12, std::string(63, 'x')).substr(0, 6),
            std::string("\x3f\x03\x3f\x00\x00\x00", 6));
}

TEST(SwfWriter, ALoopSkipsItsBodyWhenTheTestFailsAndJumpsBackToTheTestAfterIt) {
  const std::string loop =
      swf::Actions().While(swf::Actions().PushBool(false), swf::Actions().Stop()).Bytes();
  const std::string expected(
      "\x96\x02\x00\x05\x00"   // push false
      "\x12"                   // not
      "\x9d\x02\x00\x06\x00"   // if: over the body and the jump back
      "\x07"                   // the body
      "\x99\x02\x00\xef\xff",  // jump: 17 bytes back, to the test
      17);
  EXPECT_EQ(loop, expected);
}
