/*
 * Checks the 44 bytes that MakeWaveHeader builds, first as one whole dump and then field by field
 * through ReadInt32, so that a shifted offset or a swapped byte order shows up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "voice/WaveHeader.h"

namespace {

std::string Hex(const unsigned char* bytes, size_t count) {
  std::string text;
  // Room for the longest piece: a space, two hex digits and the closing zero.
  char byte[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", bytes[i]);
    text += byte;
  }
  return text;
}

}  // namespace

TEST(WaveHeader, TheRecordingFormatGivesTheFortyFourBytesOfAnEmptyPcmWave) {
  // One channel of 2-byte samples at 44100 gives 88200 bytes a second, which is 0x15888 and
  // appears as 88 58 01 00.
  const WaveHeaderBytes header = MakeWaveHeader(1, 16, 44100);
  EXPECT_EQ(Hex(header.data(), header.size()),
            "52 49 46 46 24 00 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 01 00 "
            "44 AC 00 00 88 58 01 00 02 00 10 00 64 61 74 61 00 00 00 00");
}

TEST(WaveHeader, DerivedFieldsDropTheRemainderOfBitsOverEightAndSizesStayConstant) {
  const struct {
    uint16_t channels, bits;
    int32_t rate;
    int32_t bytesPerSecond;
    int blockAlign;
  } cases[] = {
      {2, 8, 22050, 44100, 2},
      {1, 12, 8000, 8000, 1},
      {1, 16, 44100, 88200, 2},
  };
  for (const auto& c : cases) {
    // For 12 bits, 12 / 8 gives 1 byte, so 8000 samples need 8000 bytes a second, not 12000.
    const WaveHeaderBytes h = MakeWaveHeader(c.channels, c.bits, c.rate);
    SCOPED_TRACE(Hex(h.data(), h.size()));
    EXPECT_EQ(ReadInt32(h.data(), 4), 36);
    EXPECT_EQ(h[22] | h[23] << 8, c.channels);
    EXPECT_EQ(ReadInt32(h.data(), 24), c.rate);
    EXPECT_EQ(ReadInt32(h.data(), 28), c.bytesPerSecond);
    EXPECT_EQ(h[32] | h[33] << 8, c.blockAlign);
    EXPECT_EQ(h[34] | h[35] << 8, c.bits);
    EXPECT_EQ(ReadInt32(h.data(), 40), 0);
  }
}

TEST(WaveHeader, ReadsTheDataSizeAsSignedLittleEndian) {
  const unsigned char bytes[] = {0xA8, 0x61, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadInt32(bytes, 0), 25000);
  EXPECT_EQ(ReadInt32(bytes, 4), -1);
}
