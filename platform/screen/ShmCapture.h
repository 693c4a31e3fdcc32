#pragma once
// Screen capture through the MIT shared-memory extension: the server writes the pixels straight
// into a segment that is kept for the next capture, so nothing crosses the socket and no page is
// faulted in twice.
#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "platform/screen/Pixels.h"

class ShmSegment;

class ShmCapture {
 public:
  explicit ShmCapture(std::shared_ptr<Display> display);
  ~ShmCapture();
  ShmCapture(const ShmCapture&) = delete;
  ShmCapture& operator=(const ShmCapture&) = delete;

  // That area of the root window in the layout the server gives; none when the server lacks the
  // extension or refuses it, or the screen is not 24/32-bit TrueColor.
  std::optional<Pixels> Capture(int x, int y, int width, int height);

 private:
  std::shared_ptr<ShmSegment> SegmentFor(size_t size);

  std::shared_ptr<Display> display_;
  bool usable_;
  std::shared_ptr<ShmSegment> kept_;
};
