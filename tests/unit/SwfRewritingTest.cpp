// Inserting the host's actions into a movie: where they go, what the header says, what is left
// alone.
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/flash/SwfRewriting.h"
#include "tools/swf/SwfMovie.h"

namespace {

// One tag without its header: the code and the bytes that follow. The default comparison lets
// tests compare code and body at once.
struct Tag {
  int code;
  std::string body;
  bool operator==(const Tag&) const = default;
};

// Reads four bytes with the lowest first, starting from the highest, so 10 01 00 00 gives 0x110.
// The caller must make sure that four bytes are there.
uint32_t U32(const std::string& s, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(s[at + i]);
  return value;
}

// The tags of an FWS file, in order.
std::vector<Tag> Tags(const std::string& swf) {
  // The file header takes eight bytes; the top five bits of the next byte give the width of each
  // of the four stage fields.
  const int bits = static_cast<uint8_t>(swf[8]) >> 3;
  // The stage is rounded up to whole bytes, and frame rate and frame count take four more. A width
  // of 15 gives (5 + 60 + 7) / 8 = 9, so the tags start at 8 + 9 + 4 = 21.
  size_t at = 8 + (5 + 4 * bits + 7) / 8 + 4;
  std::vector<Tag> tags;
  while (at + 2 <= swf.size()) {
    // The code sits in the upper ten bits and the length in the lower six: bytes 44 11 make
    // 0x1144, which is code 69 with length 4.
    const int word = static_cast<uint8_t>(swf[at]) | static_cast<uint8_t>(swf[at + 1]) << 8;
    size_t length = word & 0x3f;
    at += 2;
    // A length of 63 is no length but the sign that the real one follows in four bytes.
    if (length == 0x3f) {
      length = U32(swf, at);
      at += 4;
    }
    tags.push_back({word >> 6, swf.substr(at, length)});
    at += length;
  }
  return tags;
}

std::vector<int> Codes(const std::vector<Tag>& tags) {
  std::vector<int> codes;
  for (const Tag& tag : tags) codes.push_back(tag.code);
  return codes;
}

constexpr int kEnd = 0, kShowFrame = 1, kBackground = 9, kDoAction = 12, kFileAttributes = 69;
// These bytes lack the closing zero of an action list, which the rewriting has to add.
const std::string kActions = swf::Actions().FSCommand("host", "ready").Bytes();

// Frame one has an action of its own, so the tests can tell whether the inserted one comes before
// it.
std::string Movie(int version, swf::Compression compression) {
  swf::Movie movie(version, compression);
  movie.AddFrame(swf::Actions().Stop());
  movie.AddFrame();
  return movie.Bytes();
}

}  // namespace

TEST(SwfRewriting, InsertsTheActionsFirstInFrameOneAndServesAnUncompressedMovie) {
  const struct {
    int version;
    swf::Compression compression;
    std::vector<int> codes;
  } cases[] = {
      {6,
       swf::Compression::None,
       {kDoAction, kBackground, kDoAction, kShowFrame, kShowFrame, kEnd}},
      {6,
       swf::Compression::Zlib,
       {kDoAction, kBackground, kDoAction, kShowFrame, kShowFrame, kEnd}},
      {8,
       swf::Compression::None,
       {kFileAttributes, kDoAction, kBackground, kDoAction, kShowFrame, kShowFrame, kEnd}},
      {8,
       swf::Compression::Zlib,
       {kFileAttributes, kDoAction, kBackground, kDoAction, kShowFrame, kShowFrame, kEnd}},
  };
  // One original serves for both versions, because only tags counted from the end are compared
  // with it.
  const std::vector<Tag> original = Tags(Movie(8, swf::Compression::None));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    const std::string rewritten = WithFrameOneActions(Movie(c.version, c.compression), kActions);
    ASSERT_EQ(rewritten.substr(0, 3), "FWS");
    EXPECT_EQ(rewritten[3], c.version);
    EXPECT_EQ(U32(rewritten, 4), rewritten.size());
    const std::vector<Tag> tags = Tags(rewritten);
    EXPECT_EQ(Codes(tags), c.codes);
    // From version 8 on, FileAttributes has to stay the first tag, so the insertion moves to
    // second place.
    const Tag inserted = tags[c.version >= 8 ? 1 : 0];
    EXPECT_EQ(inserted.body, kActions + '\0');
    // The movie's own tags follow unchanged.
    EXPECT_EQ(tags.back(), original.back());
    // Fourth from the end is the movie's own Stop action, before two ShowFrame tags and the End
    // tag.
    EXPECT_EQ(tags[tags.size() - 4], original[original.size() - 4]);
  }
}

TEST(SwfRewriting, LeavesWhatItCannotReadOrWhatRunsNoActionsAsItIs) {
  std::string as3 = Movie(9, swf::Compression::None);
  const size_t attributes = as3.find(std::string("\x44\x11", 2));  // FileAttributes, 4 bytes
  ASSERT_NE(attributes, std::string::npos);
  // The flags follow the two header bytes of the tag, hence the offset of 2.
  as3[attributes + 2] = 0x08;  // FileAttributes: ActionScript 3

  const std::string fws = Movie(6, swf::Compression::None);
  std::string cws = Movie(6, swf::Compression::Zlib);
  const std::string corrupt = cws.substr(0, 8) + std::string(40, 'x');
  const std::string lzma = "ZWS" + fws.substr(3);
  // Besides files that are too short or of another kind, there is one whose compressed part is no
  // zlib data, and one whose stage byte announces 31-bit fields, 17 bytes in all, with nothing
  // after it.
  const std::string inputs[] = {"",
                                "FWS",
                                fws.substr(0, 9),
                                "GIF89a....",
                                lzma,
                                corrupt,
                                as3,
                                fws.substr(0, 8) + std::string(1, '\xf8')};
  for (const std::string& input : inputs) EXPECT_EQ(WithFrameOneActions(input, kActions), input);
}

TEST(SwfRewriting, ReadsACompressedMovieWhoseHeaderMisstatesItsLength) {
  std::string cws = Movie(6, swf::Compression::Zlib);
  const uint32_t trueLength = U32(cws, 4);
  // One claim is too long and one too short, so neither may decide whether the movie can be
  // unpacked; the new header must state the real size.
  for (uint32_t claimed : {trueLength + 1000, trueLength - 2}) {
    std::string wrong = cws;
    // Writes the length lowest byte first, the reverse of U32.
    for (int i = 0; i < 4; ++i) wrong[4 + i] = static_cast<char>(claimed >> (8 * i));
    const std::string rewritten = WithFrameOneActions(wrong, kActions);
    ASSERT_EQ(rewritten.substr(0, 3), "FWS") << claimed;
    EXPECT_EQ(U32(rewritten, 4), rewritten.size());
    EXPECT_EQ(Tags(rewritten).front().code, kDoAction);
  }
}

TEST(SwfRewriting, RenamesGenericDeviceFontsAndLeavesOtherFontsAlone) {
  swf::Movie movie(8, swf::Compression::Zlib);
  for (const char* font : {"_sans", "_serif", "Arial"})
    movie.AddTextField({.name = std::string("f") + font, .font = font});
  movie.AddFrame(swf::Actions().Stop());
  // An embedded font of the generic name: its glyphs are the movie's own.
  const std::string embedded("\x3f\x0c\x0d\x00\x00\x00\x09\x00\x04\x00\x06_sans\0\x01\x00", 19);
  const std::map<std::string, std::string> names = {{"_sans", "Sans CJK"}, {"_serif", "Serif"}};

  std::vector<std::string> fontNames;
  const std::string renamed = WithDeviceFontsRenamed(movie.Bytes(), names);
  EXPECT_EQ(renamed.substr(0, 3), "FWS");
  // "Sans CJK" is three bytes longer than "_sans", so the tag and the file length both have to be
  // worked out again.
  EXPECT_EQ(U32(renamed, 4), renamed.size());
  // In a font tag, the id, flags and language take four bytes; byte 4 holds the name's length and
  // the name starts at 5.
  for (const Tag& tag : Tags(renamed))
    if (tag.code == 48) fontNames.push_back(tag.body.substr(5, tag.body[4]));
  EXPECT_EQ(fontNames, (std::vector<std::string>{"Sans CJK", "Serif", "Arial"}));

  swf::Movie plain(8);
  plain.AddTextField({.name = "f", .font = "Arial"}).AddFrame();
  // With no name to replace, the input comes back byte for byte.
  EXPECT_EQ(WithDeviceFontsRenamed(plain.Bytes(), names), plain.Bytes());
  std::string withEmbedded = plain.Bytes();
  // The End tag is two bytes long, so the font lands just in front of it.
  withEmbedded.insert(withEmbedded.size() - 2, embedded);  // before the End tag
  EXPECT_EQ(WithDeviceFontsRenamed(withEmbedded, names), withEmbedded);
}
