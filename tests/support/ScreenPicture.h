#pragma once
// A known picture shown on the X screen, above every other window, from a connection of the
// test's own, as another program's window would be.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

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

  // What the screen shows at that root position.
  Rgb ScreenPixel(int x, int y) const;

 private:
  void Draw(int width, int height, const Painter& paint);
  bool Shown(int x, int y, int width, int height, const Painter& paint) const;

  Display* display_;
  Window window_ = 0;
};

// The size of the X screen.
void ScreenSize(int& width, int& height);
