#include "tests/support/ScreenPicture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

unsigned long PixelValue(const Visual* visual, Rgb c) {
  if (visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
    throw std::runtime_error("the test screen must be 24-bit RGB");
  return (static_cast<unsigned long>(c.r) << 16) | (c.g << 8) | c.b;
}

}  // namespace

ScreenPicture::ScreenPicture(int x, int y, int width, int height, Painter paint)
    : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  window_ =
      XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XSelectInput(display_, window_, ExposureMask);
  XMapRaised(display_, window_);
  XEvent event;
  XWindowEvent(display_, window_, ExposureMask, &event);  // the window can be drawn on now
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    Draw(width, height, paint);
    if (Shown(x, y, width, height, paint)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  throw std::runtime_error("the picture did not appear on the screen");
}

ScreenPicture::~ScreenPicture() { XCloseDisplay(display_); }

void ScreenPicture::Draw(int width, int height, const Painter& paint) {
  const int screen = DefaultScreen(display_);
  Visual* visual = DefaultVisual(display_, screen);
  XImage* image = XCreateImage(display_, visual, DefaultDepth(display_, screen), ZPixmap, 0,
                               nullptr, width, height, 32, 0);
  image->data =
      static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      XPutPixel(image, column, row, PixelValue(visual, paint(column, row)));
  const GC gc = XCreateGC(display_, window_, 0, nullptr);
  XPutImage(display_, window_, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(display_, gc);
  XDestroyImage(image);
  XSync(display_, False);
}

// Samples a grid of points: every one must show the painted colour.
bool ScreenPicture::Shown(int x, int y, int width, int height, const Painter& paint) const {
  for (int row = 0; row < height; row += std::max(1, height / 16))
    for (int column = 0; column < width; column += std::max(1, width / 16))
      if (!(ScreenPixel(x + column, y + row) == paint(column, row))) return false;
  return true;
}

Rgb ScreenPicture::ScreenPixel(int x, int y) const {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the screen");
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
          static_cast<uint8_t>(pixel)};
}

void ScreenSize(int& width, int& height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display");
  width = DisplayWidth(display, DefaultScreen(display));
  height = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
}
