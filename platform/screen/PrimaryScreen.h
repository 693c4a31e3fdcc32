#pragma once
// Where the primary screen lies on the X screen.
#include <X11/Xlib.h>

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The area of XRandR's primary output; the whole X screen when there is no RandR, no primary
// output or the primary output shows nothing.
ScreenArea PrimaryScreenArea(Display* display);
