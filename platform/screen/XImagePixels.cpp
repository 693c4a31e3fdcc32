/*
 * Turns an X image into the program's Pixels in one of two ways. When each colour fills a whole
 * byte in a known order, the image's memory is used directly and its ownership moves into the
 * result. Otherwise every pixel is read through its masks and scaled into new RGB rows.
 */
#include "platform/screen/XImagePixels.h"

#include <bit>
#include <cstdint>

namespace {

// One colour channel of a pixel, scaled from its mask's width to 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // Without this, max would be 0 and the division below would fail.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long max = (1ul << bits) - 1;
  // Adding half of max rounds to the nearest value: 16 in a 5-bit channel gives (4080 + 15) / 31 =
  // 132, where plain division would give 131.
  return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// Where in a pixel's bytes the channel of that mask lies; -1 when it is not one whole byte.
int BytePlace(const XImage& image, unsigned long mask) {
  const int shift = std::countr_zero(mask);
  if (mask == 0 || std::popcount(mask) != 8 || shift % 8 != 0) return -1;
  const int bytes = image.bits_per_pixel / 8;
  // The shift counts from the low end of the pixel, so the place depends on byte order: in 32 bits
  // a shift of 16 is byte 2 when the low byte comes first, and byte 4 - 1 - 2 = 1 otherwise.
  return image.byte_order == LSBFirst ? shift / 8 : bytes - 1 - shift / 8;
}

Pixels ReadAsRgb(XImage& image) {
  Pixels pixels = RgbPixels(image.width, image.height, false);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* rgb = pixels.Row(y);
    for (int x = 0; x < image.width; ++x, rgb += 3) {
      const unsigned long pixel = XGetPixel(&image, x, y);
      rgb[0] = Channel(pixel, image.red_mask);
      rgb[1] = Channel(pixel, image.green_mask);
      rgb[2] = Channel(pixel, image.blue_mask);
    }
  }
  return pixels;
}

}  // namespace

std::optional<PixelLayout> LayoutOf(const XImage& image) {
  if (image.bits_per_pixel != 24 && image.bits_per_pixel != 32) return std::nullopt;
  const int red = BytePlace(image, image.red_mask);
  const int green = BytePlace(image, image.green_mask);
  const int blue = BytePlace(image, image.blue_mask);
  if (image.bits_per_pixel == 24) {
    if (red == 0 && green == 1 && blue == 2) return PixelLayout::Rgb;
    if (red == 2 && green == 1 && blue == 0) return PixelLayout::Bgr;
    return std::nullopt;
  }
  if (red == 0 && green == 1 && blue == 2) return PixelLayout::Rgbx;
  if (red == 2 && green == 1 && blue == 0) return PixelLayout::Bgrx;
  if (red == 1 && green == 2 && blue == 3) return PixelLayout::Xrgb;
  if (red == 3 && green == 2 && blue == 1) return PixelLayout::Xbgr;
  return std::nullopt;
}

Pixels PixelsOf(XImagePtr image) {
  const std::optional<PixelLayout> layout = LayoutOf(*image);
  // The rows are copies here, so the X image can be freed on return.
  if (!layout) return ReadAsRgb(*image);
  Pixels pixels;
  pixels.width = image->width;
  pixels.height = image->height;
  pixels.stride = static_cast<size_t>(image->bytes_per_line);
  pixels.layout = *layout;
  pixels.data = reinterpret_cast<uint8_t*>(image->data);
  // The deleter frees the image structure and its data together, so the data pointer stays good as
  // long as some copy of the owner lives. The fields are read above because release() leaves the
  // unique_ptr empty.
  pixels.owner = std::shared_ptr<XImage>(image.release(), XImageFree{});
  return pixels;
}
