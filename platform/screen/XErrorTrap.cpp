#include "platform/screen/XErrorTrap.h"

namespace {

// The handler is process-wide, so the trapped display and the handler it replaced are too; the
// GUI thread is the only one that talks to X.
Display* trapped = nullptr;
bool failed = false;
XErrorHandler outer = nullptr;

int RecordError(Display* display, XErrorEvent* event) {
  if (display == trapped) {
    failed = true;
    return 0;
  }
  return outer ? outer(display, event) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);  // errors of earlier requests are not ours
  trapped = display_;
  failed = false;
  previous_ = XSetErrorHandler(RecordError);
  outer = previous_;
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
  trapped = nullptr;
  outer = nullptr;
}

bool XErrorTrap::Failed() {
  XSync(display_, False);
  return failed;
}
