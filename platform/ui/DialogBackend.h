#pragma once
// Where message boxes are shown: GTK dialogs in the product, a recorder in tests.
#include "platform/text/AnsiString.h"

// The icon bits of a message box's flags.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // Shows a modal box with one OK button; returns once the user has closed it. Pending events of
  // the main loop keep running while it is open.
  virtual void ShowBox(const AnsiString& text, const AnsiString& caption, int flags) = 0;
};
