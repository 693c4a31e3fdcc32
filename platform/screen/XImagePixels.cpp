#include "platform/screen/XImagePixels.h"

#include <bit>

namespace {

// One colour channel of a pixel, scaled from its mask's width to 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long max = (1ul << bits) - 1;
  return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// The usual layout of a 24-bit screen, read straight from the bytes.
bool IsLittleEndianXrgb(const XImage& image) {
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000 &&
         image.green_mask == 0xff00 && image.blue_mask == 0xff;
}

void ReadXrgbRow(const XImage& image, int x, int y, int count, uint8_t* rgb) {
  const auto* pixel = reinterpret_cast<const uint8_t*>(image.data) +
                      static_cast<long>(y) * image.bytes_per_line + static_cast<long>(x) * 4;
  for (int i = 0; i < count; ++i, pixel += 4, rgb += 3) {
    rgb[0] = pixel[2];
    rgb[1] = pixel[1];
    rgb[2] = pixel[0];
  }
}

}  // namespace

void ReadXImageRow(const XImage& image, int x, int y, int count, uint8_t* rgb) {
  if (IsLittleEndianXrgb(image)) return ReadXrgbRow(image, x, y, count, rgb);
  auto& source = const_cast<XImage&>(image);  // XGetPixel takes a non-const image but reads only
  for (int i = 0; i < count; ++i, rgb += 3) {
    const unsigned long pixel = XGetPixel(&source, x + i, y);
    rgb[0] = Channel(pixel, image.red_mask);
    rgb[1] = Channel(pixel, image.green_mask);
    rgb[2] = Channel(pixel, image.blue_mask);
  }
}
