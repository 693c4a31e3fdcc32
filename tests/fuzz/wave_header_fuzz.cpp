// Wave files come from disk, written by anyone: the header reader must take any bytes.
#include <cstring>

#include "platform/media/WaveFileHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const WaveLayout layout = ReadWaveLayout(
        [&](uint64_t offset, void* into, size_t want) {
          if (offset >= size) return size_t{0};
          const size_t n = std::min<size_t>(want, size - offset);
          std::memcpy(into, data + offset, n);
          return n;
        },
        size);
    if (layout.dataOffset + layout.dataSize > size) __builtin_trap();
    if (layout.dataSize % layout.format.BlockAlign() != 0) __builtin_trap();
  } catch (const WaveHeaderError&) {
  }
  return 0;
}
