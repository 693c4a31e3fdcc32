/*
 * Builds the header of a recording without samples, stores it as a file, and decodes little-endian
 * integers from header bytes.
 */
#include "voice/WaveHeader.h"

#include "host/MainWindow.h"
#include "platform/files/TFileStream.h"

// The format's fields in 32-bit arithmetic, the block alignment's low 16 bits, no data yet.
WaveHeaderBytes MakeWaveHeader(uint16_t channels, uint16_t bitsPerSample, int32_t sampleRate) {
  return BuildWaveHeader({channels, bitsPerSample, static_cast<uint32_t>(sampleRate)}, 0);
}

int32_t ReadInt32(const unsigned char* bytes, int offset) {
  uint32_t value = 0;
  // Takes the highest byte first, so 10 27 00 00 gives 0x2710; four bytes must be readable from
  // `offset`.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return static_cast<int32_t>(value);
}

void TForm1::WriteWaveHeader(uint16_t channels, uint16_t bitsPerSample, int32_t sampleRate,
                             const AnsiString& path) {
  TFileStream file(path, TFileStream::fmCreate);
  const WaveHeaderBytes header = MakeWaveHeader(channels, bitsPerSample, sampleRate);
  // Nothing follows the header, which matches its data size of 0.
  file.WriteBuffer(header.data(), kWaveHeaderSize);
}
