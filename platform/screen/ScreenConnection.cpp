#include "platform/screen/ScreenConnection.h"

#include <X11/extensions/Xrandr.h>

#include <string_view>

namespace {

// Newer servers say so by an extension; older ones only by their outputs' names.
bool IsXwaylandServer(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  if (!XQueryExtension(display, "RANDR", &opcode, &event, &error)) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return false;
  bool xwayland = false;
  for (int i = 0; i < resources->noutput && !xwayland; ++i) {
    if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i])) {
      xwayland = std::string_view(output->name, output->nameLen).starts_with("XWAYLAND");
      XRRFreeOutputInfo(output);
    }
  }
  XRRFreeScreenResources(resources);
  return xwayland;
}

}  // namespace

ScreenConnection::ScreenConnection(Display* display)
    : display_(display, XCloseDisplay), shm_(display_), xwayland_(IsXwaylandServer(display)) {}

ScreenConnection* ScreenConnection::Get() {
  // Kept: opening a connection and attaching a segment cost more than the capture itself.
  static std::unique_ptr<ScreenConnection> kept;
  if (!kept) {
    if (Display* display = XOpenDisplay(nullptr))
      kept = std::make_unique<ScreenConnection>(display);
  }
  return kept.get();
}
