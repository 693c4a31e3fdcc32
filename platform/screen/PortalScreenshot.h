#pragma once
// A picture of the whole desktop from its screenshot portal (org.freedesktop.portal.Screenshot),
// for desktops whose screen cannot be read through X, such as Xwayland's.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/flash/GObjectRef.h"

// Asks the portal for a screenshot without a dialog of its own and waits, a bounded time, for its
// answer; the portal's file is removed once read. Empty when there is no portal, it refuses or
// it does not answer in time.
GObjectRef<GdkPixbuf> TakePortalScreenshot();
