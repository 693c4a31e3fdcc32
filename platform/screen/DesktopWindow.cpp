#include "platform/screen/DesktopWindow.h"

#include "platform/errors/Exceptions.h"
#include "platform/screen/TScreenDC.h"

TRect GetDesktopWindowRect() {
  try {
    const TScreenDC screen;
    return {0, 0, screen.Width(), screen.Height()};
  } catch (const EInvalidOperation&) {
    return {};  // the screen's device context, asked for next, reports the missing display
  }
}
