#pragma once
// Pixels of an X image, read as 24-bit RGB.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>

struct XImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImagePtr = std::unique_ptr<XImage, XImageFree>;

// Writes `count` pixels of row `y` from column `x` on as red, green, blue bytes.
void ReadXImageRow(const XImage& image, int x, int y, int count, uint8_t* rgb);
