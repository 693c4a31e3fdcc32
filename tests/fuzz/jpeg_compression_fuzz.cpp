// Compresses pictures of any size and content, including sizes the library refuses: every
// failure must come back as EJPEG with the compressor's memory given back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/errors/Exceptions.h"
#include "platform/screen/JpegCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int width = data[0] | (data[1] & 0x01) << 8;  // up to 511, 0 included
  const int height = data[2] | (data[3] & 0x01) << 8;
  const int quality = data[4] % 110;
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * height);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = size > 5 ? data[5 + i % (size - 5)] : 0;
  try {
    const JpegBytes bytes = CompressRgbToJpeg(rgb.data(), width, height, quality);
    if (bytes.size < 4 || bytes.data.get()[0] != 0xFF || bytes.data.get()[1] != 0xD8)
      __builtin_trap();
  } catch (const EJPEG&) {
  }
  return 0;
}
