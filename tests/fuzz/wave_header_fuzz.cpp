// Wave files come from disk, written by anyone: the header reader must take any bytes.
#include "platform/media/WaveFileHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const WaveLayout layout = ReadWaveLayout(data, size);
    if (layout.dataOffset + layout.dataSize > size) __builtin_trap();
    if (layout.dataSize % layout.format.BlockAlign() != 0) __builtin_trap();
  } catch (const WaveHeaderError&) {
  }
  return 0;
}
