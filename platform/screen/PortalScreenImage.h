#pragma once
// The screen's pixels from the desktop's screenshot portal, where X cannot read them.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/screen/TRect.h"
#include "platform/screen/XImagePixels.h"

// The pixels of `area` of the display's X screen, cut from the portal's picture of the whole
// desktop, as an image of the area's size; null when the portal gives no picture.
XImagePtr PortalScreenImage(Display* display, const TRect& area);

// The same cut from a picture of the whole desktop, whose pixels may be finer than the X
// screen's (a scaled desktop): the area is scaled to the picture and back to its own size. Null
// when the area does not lie inside the picture.
XImagePtr DesktopAreaImage(GdkPixbuf* desktop, const TRect& area, int screenWidth,
                           int screenHeight);
