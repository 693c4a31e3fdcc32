#pragma once
// The application object: the GTK main loop, the main window, message boxes and exception display.
#include <utility>

#include "platform/errors/Exceptions.h"
#include "platform/ui/PlatformBackends.h"
#include "platform/ui/TComponent.h"

class TForm;

class TApplication : public TComponent {
 public:
  explicit TApplication(PlatformBackends backends);
  ~TApplication() override;

  // Starts GTK; raises Exception when no display can be opened.
  void Initialize();
  // Constructs the form with the application as owner and stores it in `form`; the first form
  // becomes the main window. A visible form is shown as soon as its construction ends.
  template <class T>
  void CreateForm(T*& form) {
    try {
      form = new T(this);
    } catch (...) {
      form = nullptr;
      throw;
    }
    AdoptForm(form);
  }
  // Runs the main loop until the main window has been closed.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Runs the events pending at this moment, then returns.
  void ProcessMessages();
  // The standard exception box: the message, an error icon, captioned with the title.
  void ShowException(const Exception& e);
  // Called from a catch block where an event entered: shows the current exception.
  void HandleException() noexcept;
  // A modal box; a caption of nullptr stands for the application's title.
  int MessageBox(const AnsiString& text, const AnsiString& caption, int flags);

  AnsiString ExeName() const;
  // The executable's file name up to its first ".", its first letter as it stands and every
  // letter after it in lower case.
  AnsiString Title() const;

  PlatformBackends& Backends() { return backends_; }
  TForm* MainForm = nullptr;

 private:
  void AdoptForm(TForm* form);

  PlatformBackends backends_;
  bool terminated_ = false;
};

extern TApplication* Application;

// The simple message box: the text, an OK button, the application's title as caption.
void ShowMessage(const AnsiString& text);

// Runs one event's handler; an exception that leaves it goes to the default exception box.
template <class Handler>
void DispatchEvent(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    if (Application) Application->HandleException();
  }
}
