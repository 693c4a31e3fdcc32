#include "voice/WaveHeader.h"

#include "host/MainWindow.h"
#include "platform/files/TFileStream.h"

namespace {

void Put(WaveHeaderBytes& header, int offset, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) header[offset + i] = static_cast<unsigned char>(tag[i]);
}

void Put(WaveHeaderBytes& header, int offset, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) header[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

WaveHeaderBytes MakeWaveHeader(uint16_t channels, uint16_t bitsPerSample, int32_t sampleRate) {
  const uint32_t bytesPerSample = bitsPerSample / 8u;
  const uint32_t rate = static_cast<uint32_t>(sampleRate);
  WaveHeaderBytes header{};
  Put(header, 0, "RIFF");
  Put(header, 4, kWaveHeaderSize - 8, 4);
  Put(header, 8, "WAVE");
  Put(header, 12, "fmt ");
  Put(header, 16, 16, 4);
  Put(header, 20, 1, 2);  // PCM
  Put(header, 22, channels, 2);
  Put(header, 24, rate, 4);
  Put(header, 28, channels * rate * bytesPerSample, 4);
  Put(header, 32, channels * bytesPerSample, 2);  // keeps the low 16 bits
  Put(header, 34, bitsPerSample, 2);
  Put(header, 36, "data");
  Put(header, kDataSizeOffset, 0, 4);
  return header;
}

int32_t ReadInt32(const unsigned char* bytes, int offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return static_cast<int32_t>(value);
}

void TForm1::WriteWaveHeader(uint16_t channels, uint16_t bitsPerSample, int32_t sampleRate,
                             const AnsiString& path) {
  TFileStream file(path, TFileStream::fmCreate);
  const WaveHeaderBytes header = MakeWaveHeader(channels, bitsPerSample, sampleRate);
  file.WriteBuffer(header.data(), kWaveHeaderSize);
}
