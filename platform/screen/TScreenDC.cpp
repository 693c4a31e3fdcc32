#include "platform/screen/TScreenDC.h"

#include <optional>

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"
#include "platform/screen/PrimaryScreen.h"
#include "platform/screen/ScreenCapture.h"
#include "platform/screen/ScreenConnection.h"

namespace {

[[noreturn]] void ScreenUnreadable() { throw EOutOfResources(kOutOfResources); }

}  // namespace

TScreenDC::TScreenDC() : connection_(ScreenConnection::Get()) {
  if (!connection_) throw EInvalidOperation(kNoCanvasHandle);
  const TRect primary = PrimaryScreenArea(connection_->XDisplay());
  originX_ = primary.Left;
  originY_ = primary.Top;
  width_ = primary.Width();
  height_ = primary.Height();
}

Pixels TScreenDC::GetImage(int left, int top, int width, int height) const {
  if (width <= 0 || height <= 0) ScreenUnreadable();
  const TRect area{originX_ + left, originY_ + top, originX_ + left + width,
                   originY_ + top + height};
  std::optional<Pixels> pixels = CaptureScreen(*connection_, area);
  if (!pixels) ScreenUnreadable();
  return *std::move(pixels);
}
