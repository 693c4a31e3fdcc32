// Compresses pictures of any size, layout and content, including sizes the library refuses: every
// failure must come back as EJPEG with the compressor's memory given back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/errors/Exceptions.h"
#include "platform/screen/JpegCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Pixels picture;
  picture.width = data[0] | (data[1] & 0x01) << 8;  // up to 511, 0 included
  picture.height = data[2] | (data[3] & 0x01) << 8;
  picture.layout = static_cast<PixelLayout>((data[3] >> 1) % 6);
  const int quality = data[4] % 110;
  picture.stride = static_cast<size_t>(BytesPerPixel(picture.layout)) * picture.width;
  std::vector<uint8_t> bytes(picture.stride * picture.height);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = size > 5 ? data[5 + i % (size - 5)] : 0;
  picture.data = bytes.data();
  try {
    const JpegBytes jpeg = CompressToJpeg(picture, quality);
    if (jpeg.size < 4 || jpeg.data.get()[0] != 0xFF || jpeg.data.get()[1] != 0xD8) __builtin_trap();
  } catch (const EJPEG&) {
  }
  return 0;
}
