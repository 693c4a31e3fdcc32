/*
 * Finds the primary monitor's rectangle by following RandR from the primary output to the CRTC
 * that drives it. Each step can come back empty, for instance when the output is switched off, and
 * then the whole root window is the answer. The extension's version is checked before any of the
 * newer requests is sent.
 */
#include "platform/screen/PrimaryScreen.h"

#include <X11/extensions/Xrandr.h>

#include <memory>

#include "platform/screen/XErrorTrap.h"

namespace {

// One overload per RandR structure, because each has its own release function; the pointer type
// selects it.
struct RandrFree {
  void operator()(XRRScreenResources* p) const { XRRFreeScreenResources(p); }
  void operator()(XRROutputInfo* p) const { XRRFreeOutputInfo(p); }
  void operator()(XRRCrtcInfo* p) const { XRRFreeCrtcInfo(p); }
};
template <class T>
using RandrPtr = std::unique_ptr<T, RandrFree>;

// Asked of the server: the size the connection was opened with goes stale when the screen is
// resized, and the connection is kept.
TRect WholeScreen(Display* display) {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // XGetGeometry returns zero on failure; only then is the size remembered by the connection used.
  if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                    &depth)) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  }
  return {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The primary output and the screen resources query need RandR 1.3.
bool HasRandr13(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  // The version is compared as a pair: 1.2 is refused, while 1.3 and 2.0 pass.
  return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
         (major > 1 || (major == 1 && minor >= 3));
}

bool PrimaryOutputArea(Display* display, TRect& area) {
  const Window root = DefaultRootWindow(display);
  const RROutput primary = XRRGetOutputPrimary(display, root);
  if (primary == None) return false;
  const RandrPtr<XRRScreenResources> resources(XRRGetScreenResourcesCurrent(display, root));
  if (!resources) return false;
  const RandrPtr<XRROutputInfo> output(XRRGetOutputInfo(display, resources.get(), primary));
  // An output without a CRTC is not being driven, so it has no position on the screen.
  if (!output || output->crtc == None) return false;
  const RandrPtr<XRRCrtcInfo> crtc(XRRGetCrtcInfo(display, resources.get(), output->crtc));
  if (!crtc || crtc->width == 0 || crtc->height == 0) return false;
  // CRTC positions are relative to the root window: 2560x1440 at 1920, 0 gives 1920, 0, 4480,
  // 1440.
  area = {crtc->x, crtc->y, crtc->x + static_cast<int32_t>(crtc->width),
          crtc->y + static_cast<int32_t>(crtc->height)};
  return true;
}

}  // namespace

TRect PrimaryScreenArea(Display* display) {
  if (!HasRandr13(display)) return WholeScreen(display);
  XErrorTrap trap(display);
  TRect area;
  // The trap is asked after the queries, so an area obtained while an X error occurred is
  // discarded too.
  if (!PrimaryOutputArea(display, area) || trap.Failed()) return WholeScreen(display);
  return area;
}
