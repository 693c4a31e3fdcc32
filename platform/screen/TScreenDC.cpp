/*
 * Reads rectangles of the screen over a display connection that is opened in the constructor and
 * closed in the destructor. The primary screen's origin and size are taken once, at construction.
 * Each read shifts its coordinates by that origin, asks the X server first and turns to the portal
 * when that fails.
 */
#include "platform/screen/TScreenDC.h"

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"
#include "platform/screen/PortalScreenImage.h"
#include "platform/screen/PrimaryScreen.h"
#include "platform/screen/XErrorTrap.h"

TScreenDC::TScreenDC() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw EInvalidOperation(kNoCanvasHandle);
  const TRect primary = PrimaryScreenArea(display_);
  originX_ = primary.Left;
  originY_ = primary.Top;
  width_ = primary.Width();
  height_ = primary.Height();
}

TScreenDC::~TScreenDC() { XCloseDisplay(display_); }

XImagePtr TScreenDC::GetImage(int left, int top, int width, int height) const {
  if (width <= 0 || height <= 0) throw EOutOfResources(kOutOfResources);
  // Must be in place before the request: XGetImage on an unreadable root window raises an X error,
  // and the default handler would end the program.
  XErrorTrap trap(display_);
  XImagePtr image(XGetImage(display_, DefaultRootWindow(display_), originX_ + left, originY_ + top,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap));
  // Xwayland does not let its root window be read: the desktop's portal takes the picture.
  if (!image || trap.Failed())
    image = PortalScreenImage(display_, {originX_ + left, originY_ + top, originX_ + left + width,
                                         originY_ + top + height});
  if (!image) throw EOutOfResources(kOutOfResources);
  return image;
}
