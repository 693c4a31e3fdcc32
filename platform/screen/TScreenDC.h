#pragma once
// The device context of the whole screen: a connection of its own to the X display, whose
// coordinates start at the primary screen's top-left corner, as the desktop's do.
#include <X11/Xlib.h>

#include "platform/screen/XImagePixels.h"

class TScreenDC {
 public:
  // Raises EInvalidOperation when the display cannot be reached.
  TScreenDC();
  // Gives the connection back.
  ~TScreenDC();
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;

  // The screen's pixels in that rectangle as shown, every window on it included; raises
  // EOutOfResources when the server cannot give them.
  XImagePtr GetImage(int left, int top, int width, int height) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  Display* display_;
  int originX_ = 0;
  int originY_ = 0;
  int width_ = 0;
  int height_ = 0;
};
