/*
 * Tries the ways of reading the screen from cheapest to most intrusive, stopping at the first that
 * gives pixels. The portal comes last because it may make the user answer a question and can block
 * for seconds.
 */
#include "platform/screen/ScreenCapture.h"

#include "platform/screen/PortalScreenImage.h"
#include "platform/screen/XErrorTrap.h"
#include "platform/screen/XImagePixels.h"

namespace {

std::optional<Pixels> GetImage(Display* display, const TRect& area) {
  // XGetImage raises an X error, for example when the area reaches beyond the root window; the
  // trap must be in place before the request.
  XErrorTrap trap(display);
  XImagePtr image(XGetImage(display, DefaultRootWindow(display), area.Left, area.Top,
                            static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap));
  if (!image || trap.Failed()) return std::nullopt;
  return PixelsOf(std::move(image));
}

}  // namespace

std::optional<Pixels> CaptureScreen(ScreenConnection& connection, const TRect& area) {
  // Under Xwayland both X reads could succeed with a black picture, which would keep the portal
  // from being tried.
  if (!connection.IsXwayland()) {
    if (std::optional<Pixels> pixels =
            connection.Shm().Capture(area.Left, area.Top, area.Width(), area.Height()))
      return pixels;
    if (std::optional<Pixels> pixels = GetImage(connection.XDisplay(), area)) return pixels;
  }
  // Where X cannot read the desktop, the desktop's screenshot portal takes the picture.
  if (XImagePtr image = PortalScreenImage(connection.XDisplay(), area))
    return PixelsOf(std::move(image));
  return std::nullopt;
}
