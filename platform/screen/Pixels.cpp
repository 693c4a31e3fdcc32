/*
 * Allocates tightly packed RGB blocks and converts rows of other layouts into RGB. A layout
 * becomes byte offsets once per row, so the copying loop makes no choices.
 */
#include "platform/screen/Pixels.h"

#include <new>

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"

namespace {

struct ChannelPlaces {
  int red, green, blue;
};

ChannelPlaces PlacesOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Rgb:
    case PixelLayout::Rgbx:
      return {0, 1, 2};
    case PixelLayout::Bgr:
    case PixelLayout::Bgrx:
      return {2, 1, 0};
    case PixelLayout::Xrgb:
      return {1, 2, 3};
    case PixelLayout::Xbgr:
      return {3, 2, 1};
  }
  // Reached only by a value outside the enumerators, which is then read like Rgb.
  return {0, 1, 2};
}

}  // namespace

int BytesPerPixel(PixelLayout layout) {
  return layout == PixelLayout::Rgb || layout == PixelLayout::Bgr ? 3 : 4;
}

Pixels RgbPixels(int width, int height, bool black) {
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.stride = 3 * static_cast<size_t>(width);
  // Rows have no padding: 5 by 2 pixels give a stride of 15 and a block of 30 bytes.
  const size_t size = pixels.stride * static_cast<size_t>(height);
  try {
    // Left unset unless asked: a capture overwrites every byte.
    std::shared_ptr<uint8_t[]> block(black ? new uint8_t[size]() : new uint8_t[size]);
    pixels.data = block.get();
    // The shared pointer keeps the deleter it was created with, so the block is still released
    // with delete[] through the void owner.
    pixels.owner = std::move(block);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(kOutOfResources);
  }
  return pixels;
}

void ToRgb(const uint8_t* from, PixelLayout layout, int count, uint8_t* rgb) {
  // For Xbgr the places are 3, 2, 1 and the step is 4, so byte 0 of each pixel is skipped.
  const ChannelPlaces places = PlacesOf(layout);
  const int step = BytesPerPixel(layout);
  for (int i = 0; i < count; ++i, from += step, rgb += 3) {
    rgb[0] = from[places.red];
    rgb[1] = from[places.green];
    rgb[2] = from[places.blue];
  }
}
