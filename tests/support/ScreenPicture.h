#pragma once
// A known picture shown on the X screen, above every other window, from a connection of the
// test's own, as another program's window would be. On a screen of fewer than 8 bits a colour,
// each colour is shown as near as the screen can.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/Rgb.h"

class ScreenPicture {
 public:
  using Painter = std::function<Rgb(int x, int y)>;

  // Shows the picture that `paint` gives for each pixel, in the area at (x, y) of that size,
  // and waits until the screen shows it.
  ScreenPicture(int x, int y, int width, int height, Painter paint);
  ~ScreenPicture();
  ScreenPicture(const ScreenPicture&) = delete;
  ScreenPicture& operator=(const ScreenPicture&) = delete;

  // What the screen shows in that root area, read by this connection: red, green, blue rows
  // from the top, each channel scaled to 8 bits.
  std::vector<uint8_t> ScreenRgb(int x, int y, int width, int height) const;

 private:
  void Draw(int width, int height, const Painter& paint);
  bool Shown(int x, int y, int width, int height, const Painter& paint) const;
  unsigned long RawPixel(int x, int y) const;

  Display* display_;
  Window window_ = 0;
};

// The size of the X screen.
void ScreenSize(int& width, int& height);
