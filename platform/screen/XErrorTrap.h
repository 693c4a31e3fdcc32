#pragma once
// Catches the X errors of one display while it lives, so that a failed request is a result to
// look at instead of the default handler's exit of the whole program.
#include <X11/Xlib.h>

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the server's answers to every request so far; true when any of them failed.
  bool Failed();

 private:
  Display* display_;
  XErrorHandler previous_;
};
