/*
 * Checks the writing and reading of WAVE headers against files put together in memory. Small
 * builders nest a format body in a chunk and chunks in a RIFF file, and one of them accepts a
 * false size, so damaged files are as easy to make as sound ones. Reading either yields a layout,
 * compared by offset and size, or throws an error whose text must name the reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/media/WaveFileHeader.h"

using namespace std::string_literals;

namespace {

// Each cast keeps the low eight bits, so the number is laid out lowest byte first: 44100 becomes
// 44 AC 00 00.
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// The size is stated apart from the body and no padding is added, which lets a test claim more
// bytes than there are.
std::string Chunk(const std::string& id, const std::string& body, uint32_t size) {
  return id + Le32(size) + body;
}
std::string Chunk(const std::string& id, const std::string& body) {
  // An odd body gets a padding byte that its size does not count: "xyz" states 3 but takes 8 + 3 +
  // 1 = 12 bytes.
  return Chunk(id, body, uint32_t(body.size())) + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes per frame, all channels together: two channels of 8 bits give 2.
  const uint16_t align = uint16_t(channels * (bits / 8));
  std::string body = {char(tag), char(tag >> 8), char(channels), char(channels >> 8)};
  body += Le32(rate) + Le32(rate * align) + std::string{char(align), char(align >> 8)} +
          std::string{char(bits), char(bits >> 8)};
  return Chunk("fmt ", body);
}
std::string Riff(const std::string& chunks) {
  // The stated size leaves out "RIFF" and the size field itself but includes "WAVE", hence the 4.
  return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

WaveLayout Read(const std::string& bytes) { return ReadWaveLayout(bytes.data(), bytes.size()); }

}  // namespace

TEST(WaveFileHeader, TheHeaderOfAnEmptyRecordingMatchesItsByteTable) {
  const WaveHeaderBytes h = BuildWaveHeader({1, 16, 44100}, 0);
  const unsigned char expected[44] = {
      0x52, 0x49, 0x46, 0x46, 0x24, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74,
      0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x88, 0x58,
      0x01, 0x00, 0x02, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(h.data(), expected, 44), 0);
  const WaveLayout back = Read(std::string(h.begin(), h.end()));
  // The data starts after the RIFF header of 12 bytes, a format chunk of 24 and a data chunk
  // header of 8.
  EXPECT_EQ(back.dataOffset, 44u);
  EXPECT_EQ(back.dataSize, 0u);
}

TEST(WaveFileHeader, ChunksAreWalkedToTheFormatAndTheData) {
  const std::string fmt = Fmt(1, 2, 22050, 8);
  // The offsets are sums of the same parts; an 18-byte format body makes its chunk 26. A claim of
  // 1000 bytes is cut to the 6 present, and 5 bytes at 2 per frame count as 4. Without a data
  // chunk, the offset is the end of the file.
  const struct {
    const char* name;
    std::string file;
    uint64_t dataOffset, dataSize;
  } cases[] = {
      {"plain", Riff(fmt + Chunk("data", "abcd")), 12 + 24 + 8, 4},
      {"odd-sized chunk before, padded", Riff(Chunk("LIST", "xyz") + fmt + Chunk("data", "ab")),
       12 + 12 + 24 + 8, 2},
      {"longer format chunk",
       Riff(Chunk("fmt ", fmt.substr(8) + std::string(2, '\0'), 18) + Chunk("data", "abcd")),
       12 + 26 + 8, 4},
      {"data size beyond the file", Riff(fmt + Chunk("data", "abcdef", 1000)), 12 + 24 + 8, 6},
      {"a part frame at the end", Riff(fmt + Chunk("data", "abcde", 5)), 12 + 24 + 8, 4},
      {"no data chunk", Riff(fmt), 12 + 24, 0},
  };
  for (const auto& c : cases) {
    const WaveLayout layout = Read(c.file);
    EXPECT_EQ(layout.format.channels, 2) << c.name;
    EXPECT_EQ(layout.format.bits, 8) << c.name;
    EXPECT_EQ(layout.format.rate, 22050u) << c.name;
    EXPECT_EQ(layout.dataOffset, c.dataOffset) << c.name;
    EXPECT_EQ(layout.dataSize, c.dataSize) << c.name;
  }
}

TEST(WaveFileHeader, AFileTheDeviceCannotUseSaysWhy) {
  // The two short format chunks differ: one honestly states 4 bytes, the other states 16 and has
  // 2. The s suffix keeps the zero bytes in these strings, which would otherwise end at the first.
  const struct {
    std::string file;
    const char* says;
  } cases[] = {
      {"", "too short"},
      {"RIFF\x04\0\0\0AVI LIST"s, "not a RIFF WAVE file"},
      {Riff(Chunk("data", "ab")), "data chunk comes before the format chunk"},
      {Riff(Chunk("LIST", "ab")), "no format chunk"},
      {Riff(Chunk("fmt ", "\x01\0\x01\0"s, 4)), "format chunk is too short"},
      {Riff(Chunk("fmt ", "\x01\0"s, 16)), "format chunk is cut off"},
      {Riff(Fmt(3, 1, 44100, 32)), "format tag is 3, not 1 (PCM)"},
      {Riff(Fmt(1, 0, 44100, 16)), "0 channels"},
      {Riff(Fmt(1, 1, 8000, 12)), "12 bits per sample"},
      {Riff(Fmt(1, 1, 0, 16)), "0 samples per second"},
  };
  for (const auto& c : cases) {
    try {
      Read(c.file);
      // Reached only if Read did not throw; without it, an accepted file would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const WaveHeaderError& e) {
      // A part of the message is enough, so its other wording may change.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}
