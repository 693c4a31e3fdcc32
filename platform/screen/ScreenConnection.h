#pragma once
// The one connection to the X display that the screen's device context and the desktop window
// use, opened when first needed and kept for the run with its shared-memory capture.
#include <X11/Xlib.h>

#include <memory>

#include "platform/screen/ShmCapture.h"

class ScreenConnection {
 public:
  // The connection; null when the display cannot be reached, which is tried again next time.
  static ScreenConnection* Get();

  Display* XDisplay() const { return display_.get(); }
  ShmCapture& Shm() { return shm_; }
  // Xwayland's root window holds no picture of the desktop: shared memory reads it as black.
  bool IsXwayland() const { return xwayland_; }

  explicit ScreenConnection(Display* display);
  ScreenConnection(const ScreenConnection&) = delete;
  ScreenConnection& operator=(const ScreenConnection&) = delete;

 private:
  std::shared_ptr<Display> display_;
  ShmCapture shm_;
  bool xwayland_;
};
