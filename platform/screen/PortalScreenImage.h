#pragma once
// The screen's pixels from the desktop's screenshot portal, where X cannot read them.
#include "platform/screen/TRect.h"
#include "platform/screen/XImagePixels.h"

// The pixels of `area` of an X screen of `screenWidth` by `screenHeight`, cut from the portal's
// picture of the whole desktop (scaled to the X screen where the desktop's pixels are finer), as
// an image of the area's size; null when the portal gives no picture.
XImagePtr PortalScreenImage(const TRect& area, int screenWidth, int screenHeight);
