#pragma once
// The device context of the whole screen, on the host's one screen connection, whose
// coordinates start at the primary screen's top-left corner, as the desktop's do.
#include "platform/screen/Pixels.h"

class ScreenConnection;

class TScreenDC {
 public:
  // Raises EInvalidOperation when the display cannot be reached.
  TScreenDC();
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;

  // The screen's pixels in that rectangle as shown, every window on it included, in the layout
  // they arrive in; raises EOutOfResources when the screen cannot be read.
  Pixels GetImage(int left, int top, int width, int height) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  ScreenConnection* connection_;
  int originX_ = 0;
  int originY_ = 0;
  int width_ = 0;
  int height_ = 0;
};
