#include "platform/screen/ScreenCapture.h"

#include "platform/screen/XErrorTrap.h"
#include "platform/screen/XImagePixels.h"

namespace {

std::optional<Pixels> GetImage(Display* display, const TRect& area) {
  XErrorTrap trap(display);
  XImagePtr image(XGetImage(display, DefaultRootWindow(display), area.Left, area.Top,
                            static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap));
  if (!image || trap.Failed()) return std::nullopt;
  return PixelsOf(std::move(image));
}

}  // namespace

std::optional<Pixels> CaptureScreen(ScreenConnection& connection, const TRect& area) {
  if (std::optional<Pixels> pixels =
          connection.Shm().Capture(area.Left, area.Top, area.Width(), area.Height()))
    return pixels;
  return GetImage(connection.XDisplay(), area);
}
