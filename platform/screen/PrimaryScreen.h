#pragma once
// Where the primary screen lies on the X screen.
#include <X11/Xlib.h>

#include "platform/screen/TRect.h"

// The area of XRandR's primary output in X screen pixels; the whole X screen when there is no
// RandR, no primary output or the primary output shows nothing.
TRect PrimaryScreenArea(Display* display);
