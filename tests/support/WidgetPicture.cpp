/*
 * Grabs a widget's area from the X server's root window and turns the image into RGB pixels that
 * tests can count and compare. WidgetPicture finds the widget's place on the screen and hands the
 * image to PictureOf, which converts it line by line. The Picture methods then need no display.
 */
#include "tests/support/WidgetPicture.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "platform/screen/XImagePixels.h"

int Picture::Ink(int x, int y, int w, int h, Rgb background) const {
  int ink = 0;
  for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
    for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
      if (!(At(column, row) == background)) ++ink;
  return ink;
}

int Picture::Differences(const Picture& other, int tolerance) const {
  // Pictures of unlike size differ in full, counted by this picture's own area.
  if (other.width != width || other.height != height) return width * height;
  int differences = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const Rgb a = pixels[i], b = other.pixels[i];
    if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
        std::abs(a.b - b.b) > tolerance)
      ++differences;
  }
  return differences;
}

bool Picture::AllOf(Rgb colour) const {
  // std::all_of holds for an empty range, so without this check a picture of nothing would pass.
  return !pixels.empty() &&
         std::all_of(pixels.begin(), pixels.end(), [&](Rgb p) { return p == colour; });
}

Picture WidgetPicture(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !gtk_widget_get_mapped(widget)) return {};
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  // Such a widget draws in its parent's window, whose origin was just read, and its allocation is
  // relative to that window.
  if (!gtk_widget_get_has_window(widget)) {
    x += allocation.x;
    y += allocation.y;
  }
  Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
  // Waits until the server has handled the requests already sent, so that the image shows their
  // drawing.
  XSync(display, False);
  return PictureOf(XGetImage(display, DefaultRootWindow(display), x, y, allocation.width,
                             allocation.height, AllPlanes, ZPixmap));
}

Picture PictureOf(XImage* image) {
  if (!image) return {};
  const Pixels pixels = PixelsOf(XImagePtr(image));
  Picture picture{pixels.width, pixels.height, {}};
  std::vector<uint8_t> row(static_cast<size_t>(pixels.width) * 3);
  for (int line = 0; line < pixels.height; ++line) {
    ToRgb(pixels.Row(line), pixels.layout, pixels.width, row.data());
    for (int column = 0; column < pixels.width; ++column)
      picture.pixels.push_back({row[column * 3], row[column * 3 + 1], row[column * 3 + 2]});
  }
  return picture;
}
