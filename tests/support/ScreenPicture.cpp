/*
 * Paints a picture into a window of its own and reads the screen back to prove that it is there.
 * The constructor maps the window, waits for its first Expose event, then draws and samples in
 * turn until the samples match or the time is up. Colours are compared as the screen's own pixel
 * values, since a trip through fewer bits does not give the same 8-bit colour back.
 */
#include "tests/support/ScreenPicture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

// A colour channel scaled to the width of its mask and put in place, and taken out again.
unsigned long Place(uint8_t value, unsigned long mask) {
  // The mask's lowest set bit gives the shift, and adding 127 rounds to the nearest level. With
  // mask 0xF800 the shift is 11 and max is 31, so 200 becomes 6327 / 255 = 24, placed as 0xC000.
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  return ((value * max + 127) / 255) << shift;
}

uint8_t Take(unsigned long pixel, unsigned long mask) {
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  // Scales back with rounding: level 24 of 31 gives (6120 + 15) / 31 = 197, not the 200 that was
  // placed.
  return static_cast<uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// The pixel value of a colour on a TrueColor visual of any depth.
unsigned long PixelValue(const Visual* visual, Rgb c) {
  // Only here do the masks describe how a pixel is made up; with a colour map the value would be
  // an index.
  if (visual->c_class != TrueColor) throw std::runtime_error("the test screen must be TrueColor");
  return Place(c.r, visual->red_mask) | Place(c.g, visual->green_mask) |
         Place(c.b, visual->blue_mask);
}

}  // namespace

ScreenPicture::ScreenPicture(int x, int y, int width, int height, Painter paint)
    : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  XSetWindowAttributes attributes{};
  // The window manager leaves such a window alone, so it gets no frame and stays at exactly (x,
  // y), where Shown looks for it.
  attributes.override_redirect = True;
  window_ =
      XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  // Must come before the mapping: an Expose event sent before it was selected would be lost, and
  // the wait below would not end.
  XSelectInput(display_, window_, ExposureMask);
  XMapRaised(display_, window_);
  XEvent event;
  XWindowEvent(display_, window_, ExposureMask, &event);  // the window can be drawn on now
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Drawn anew on each round, because X need not keep what was drawn while another window covered
  // this one.
  do {
    Draw(width, height, paint);
    if (Shown(x, y, width, height, paint)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  throw std::runtime_error("the picture did not appear on the screen");
}

// Closing the connection also destroys the window that was made on it.
ScreenPicture::~ScreenPicture() { XCloseDisplay(display_); }

void ScreenPicture::Draw(int width, int height, const Painter& paint) {
  const int screen = DefaultScreen(display_);
  Visual* visual = DefaultVisual(display_, screen);
  XImage* image = XCreateImage(display_, visual, DefaultDepth(display_, screen), ZPixmap, 0,
                               nullptr, width, height, 32, 0);
  // XDestroyImage releases the data with free, so it must come from malloc and needs no release of
  // its own.
  image->data =
      static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      XPutPixel(image, column, row, PixelValue(visual, paint(column, row)));
  const GC gc = XCreateGC(display_, window_, 0, nullptr);
  XPutImage(display_, window_, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(display_, gc);
  XDestroyImage(image);
  // Waits until the server has handled the drawing, so that the reading that follows can see it.
  XSync(display_, False);
}

// Samples a grid of points: every one must hold the painted colour's pixel value.
bool ScreenPicture::Shown(int x, int y, int width, int height, const Painter& paint) const {
  const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  // A height of 100 gives a step of 6, rows 0 to 96; below 16 the step would be 0, so max makes it
  // 1 and every row is read.
  for (int row = 0; row < height; row += std::max(1, height / 16))
    for (int column = 0; column < width; column += std::max(1, width / 16))
      if (RawPixel(x + column, y + row) != PixelValue(visual, paint(column, row))) return false;
  return true;
}

unsigned long ScreenPicture::RawPixel(int x, int y) const {
  // Reading the root window takes in whatever covers the area, so a picture hidden by another
  // window does not pass.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the screen");
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

std::vector<uint8_t> ScreenPicture::ScreenRgb(int x, int y, int width, int height) const {
  XImage* image =
      XGetImage(display_, DefaultRootWindow(display_), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the screen");
  std::vector<uint8_t> rgb;
  rgb.reserve(3 * static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask})
        rgb.push_back(Take(pixel, mask));
    }
  XDestroyImage(image);
  return rgb;
}

void ScreenSize(int& width, int& height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display");
  width = DisplayWidth(display, DefaultScreen(display));
  height = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
}
