#pragma once
// The PCM WAVE file layout: reading the format and the data chunk's place from a file's chunks,
// and the 44-byte header written in front of saved sound.
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

struct WaveFormat {
  uint16_t channels = 1;
  uint16_t bits = 16;
  uint32_t rate = 44100;

  uint32_t BlockAlign() const { return uint32_t{channels} * (bits / 8u); }
  uint32_t BytesPerSecond() const { return BlockAlign() * rate; }
};

struct WaveLayout {
  WaveFormat format;
  uint64_t dataOffset = 0;  // where the samples begin
  uint64_t dataSize = 0;    // bytes of whole sample frames actually present in the file
};

// Why a file cannot be used, in words for the device's error text.
class WaveHeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads up to `size` bytes at `offset` into `into`, returning how many were read.
using WaveReader = std::function<size_t(uint64_t offset, void* into, size_t size)>;

// Walks the RIFF chunks of a file of `fileSize` bytes. Raises WaveHeaderError.
WaveLayout ReadWaveLayout(const WaveReader& read, uint64_t fileSize);
// The same for a whole file held in memory.
WaveLayout ReadWaveLayout(const void* bytes, size_t size);

// The most sample bytes one RIFF file can describe.
inline constexpr uint64_t kMaxWaveDataSize = 0xFFFFFFFFull - 36;

using WaveHeaderBytes = std::array<uint8_t, 44>;
WaveHeaderBytes BuildWaveHeader(const WaveFormat& format, uint32_t dataSize);
