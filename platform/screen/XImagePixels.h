#pragma once
// Pixels of an X image: handed on in the layout they arrived in, or read as 24-bit RGB.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>

#include "platform/screen/Pixels.h"

struct XImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImagePtr = std::unique_ptr<XImage, XImageFree>;

// The layout of the image's pixels where they can be used as they are: 24 or 32 bits a pixel,
// each colour one whole byte; none for any other image.
std::optional<PixelLayout> LayoutOf(const XImage& image);
// The image's pixels, sharing its memory where LayoutOf names their layout, otherwise read into
// RGB rows of their own.
Pixels PixelsOf(XImagePtr image);
