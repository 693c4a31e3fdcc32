#include "platform/screen/ScreenConnection.h"

ScreenConnection::ScreenConnection(Display* display)
    : display_(display, XCloseDisplay), shm_(display_) {}

ScreenConnection* ScreenConnection::Get() {
  // Kept: opening a connection and attaching a segment cost more than the capture itself.
  static std::unique_ptr<ScreenConnection> kept;
  if (!kept) {
    if (Display* display = XOpenDisplay(nullptr))
      kept = std::make_unique<ScreenConnection>(display);
  }
  return kept.get();
}
