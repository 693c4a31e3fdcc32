/*
 * Turns a picture of the whole desktop into an X image of one screen area. The area is first cut
 * out in the picture's own pixels and, if the picture has another scale, resized to the requested
 * size. Only then is an image of that size made and filled, so the copy can walk both with the
 * same row and column counts. A failure on the way yields null.
 */
#include "platform/screen/PortalScreenImage.h"

#include <cstdlib>

#include "platform/screen/PortalScreenshot.h"

namespace {

// An image of 32-bit pixels with the usual 24-bit layout, which the rows' reader takes directly.
XImagePtr NewXrgbImage(int width, int height) {
  // Zeroed memory leaves the fields not set below null; calloc also suits XDestroyImage, which
  // releases the structure and its data with free.
  auto* image = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->format = ZPixmap;
  image->byte_order = LSBFirst;
  image->bitmap_unit = 32;
  image->bitmap_bit_order = LSBFirst;
  image->bitmap_pad = 32;
  image->depth = 24;
  image->bits_per_pixel = 32;
  // Four bytes per pixel always end a row on a 32-bit boundary, so the padding set above adds
  // nothing.
  image->bytes_per_line = 4 * width;
  image->red_mask = 0xff0000;
  image->green_mask = 0xff00;
  image->blue_mask = 0xff;
  image->data = static_cast<char*>(std::calloc(static_cast<size_t>(height), 4u * width));
  // XInitImage installs the image's function table, which XDestroyImage goes through; until it
  // succeeds, both blocks must be freed by hand.
  if (!image->data || !XInitImage(image)) {
    std::free(image->data);
    std::free(image);
    return nullptr;
  }
  return XImagePtr(image);
}

// The area in the picture's pixels, which are the X screen's or a multiple of them.
GObjectRef<GdkPixbuf> CutArea(GdkPixbuf* desktop, const TRect& area, int screenWidth,
                              int screenHeight) {
  const int width = gdk_pixbuf_get_width(desktop), height = gdk_pixbuf_get_height(desktop);
  // With a 1920x1080 screen and a 3840x2160 picture both factors are 2: the area 100, 50, 300, 150
  // becomes 200, 100, 600, 300, and the 400x200 cut is scaled back to 200x100.
  const double sx = double(width) / screenWidth, sy = double(height) / screenHeight;
  const int left = int(area.Left * sx), top = int(area.Top * sy);
  const int right = int(area.Right * sx), bottom = int(area.Bottom * sy);
  if (left < 0 || top < 0 || right > width || bottom > height || right <= left || bottom <= top)
    return {};
  // The cut shares the desktop's pixels and holds a reference to it, so nothing is copied here.
  GObjectRef<GdkPixbuf> cut(
      gdk_pixbuf_new_subpixbuf(desktop, left, top, right - left, bottom - top));
  if (right - left == area.Width() && bottom - top == area.Height()) return cut;
  return GObjectRef<GdkPixbuf>(
      gdk_pixbuf_scale_simple(cut.get(), area.Width(), area.Height(), GDK_INTERP_BILINEAR));
}

void CopyPixels(GdkPixbuf* picture, XImage& image) {
  const int channels = gdk_pixbuf_get_n_channels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  for (int y = 0; y < image.height; ++y) {
    const guchar* from = pixels + static_cast<long>(y) * stride;
    auto* to = reinterpret_cast<uint8_t*>(image.data) + static_cast<long>(y) * image.bytes_per_line;
    for (int x = 0; x < image.width; ++x, from += channels, to += 4) {
      // Least significant byte first with red in the top mask means blue, green, red in memory;
      // the fourth byte stays zero and any alpha is dropped.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
}

}  // namespace

XImagePtr DesktopAreaImage(GdkPixbuf* desktop, const TRect& area, int screenWidth,
                           int screenHeight) {
  // The screen size is a divisor in the cut, and the copy reads three 8-bit channels per pixel, so
  // both are checked before any work.
  if (area.Width() <= 0 || area.Height() <= 0 || screenWidth <= 0 || screenHeight <= 0 ||
      gdk_pixbuf_get_bits_per_sample(desktop) != 8 || gdk_pixbuf_get_n_channels(desktop) < 3)
    return nullptr;
  const GObjectRef<GdkPixbuf> picture = CutArea(desktop, area, screenWidth, screenHeight);
  if (!picture.get()) return nullptr;
  XImagePtr image = NewXrgbImage(area.Width(), area.Height());
  if (image) CopyPixels(picture.get(), *image);
  return image;
}

XImagePtr PortalScreenImage(Display* display, const TRect& area) {
  const GObjectRef<GdkPixbuf> desktop = TakePortalScreenshot();
  if (!desktop.get()) return nullptr;
  const int screen = DefaultScreen(display);
  return DesktopAreaImage(desktop.get(), area, DisplayWidth(display, screen),
                          DisplayHeight(display, screen));
}
