#pragma once
#include "platform/screen/TRect.h"

// The desktop window's rectangle: the primary screen, its Left and Top 0; an empty rectangle
// when there is no display.
TRect GetDesktopWindowRect();
