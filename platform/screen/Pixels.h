#pragma once
// A picture's pixel rows as they lie in memory, with whatever keeps that memory alive: a
// bitmap's own block, an X image or a shared-memory segment of the screen capture.
#include <cstddef>
#include <cstdint>
#include <memory>

// The order of a pixel's bytes; X stands for a byte that holds no colour.
enum class PixelLayout { Rgb, Bgr, Rgbx, Bgrx, Xrgb, Xbgr };

int BytesPerPixel(PixelLayout layout);

struct Pixels {
  int width = 0;
  int height = 0;
  size_t stride = 0;  // bytes from one row to the next
  PixelLayout layout = PixelLayout::Rgb;
  uint8_t* data = nullptr;
  std::shared_ptr<void> owner;

  uint8_t* Row(int y) const { return data + stride * static_cast<size_t>(y); }
};

// Rows of `width` red, green, blue pixels in a block of their own, set to black when `black`;
// raises EOutOfResources when the block cannot be had.
Pixels RgbPixels(int width, int height, bool black);
// Writes `count` pixels of `from`, laid out as `layout`, as red, green, blue bytes.
void ToRgb(const uint8_t* from, PixelLayout layout, int count, uint8_t* rgb);
