#pragma once
// Where message boxes are shown: GTK dialogs in the product, a recorder in tests.
#include <functional>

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
  // Shows a box through ShowBox, counted as open until it closes; then runs OnBoxClosed.
  void Show(const AnsiString& text, const AnsiString& caption, int flags) {
    struct Count {
      DialogBackend& dialogs;
      explicit Count(DialogBackend& d) : dialogs(d) { ++dialogs.openBoxes_; }
      ~Count() {
        --dialogs.openBoxes_;
        if (dialogs.OnBoxClosed) dialogs.OnBoxClosed();
      }
    } count(*this);
    ShowBox(text, caption, flags);
  }
  // The boxes open now, each one's modal loop nested in the one opened before it.
  int OpenBoxes() const { return openBoxes_; }
  std::function<void()> OnBoxClosed;

 protected:
  // Shows a modal box with one OK button; returns once the user has closed it, or at once when
  // the application has been asked to quit. Pending events of the main loop keep running while
  // it is open.
  virtual void ShowBox(const AnsiString& text, const AnsiString& caption, int flags) = 0;

 private:
  int openBoxes_ = 0;
};
