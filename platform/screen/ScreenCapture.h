#pragma once
// Reading the screen's pixels: shared memory where the server and the screen allow it, the
// plain image request otherwise.
#include <optional>

#include "platform/screen/Pixels.h"
#include "platform/screen/ScreenConnection.h"
#include "platform/screen/TRect.h"

// The pixels of that area of the root window; none when the server cannot give them.
std::optional<Pixels> CaptureScreen(ScreenConnection& connection, const TRect& area);
