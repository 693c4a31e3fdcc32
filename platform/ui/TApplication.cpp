#include "platform/ui/TApplication.h"

#include <gtk/gtk.h>

#include <cctype>
#include <new>

#include "platform/ui/TForm.h"

TApplication* Application = nullptr;

namespace {
// A loop that keeps posting work must not keep ProcessMessages from returning.
constexpr int kMaxEventsPerProcessMessages = 1000;
}  // namespace

TApplication::TApplication(PlatformBackends backends)
    : TComponent(nullptr), backends_(std::move(backends)) {
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  MainForm = nullptr;
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  // On a Wayland desktop the window is an X client of Xwayland, where its placement over the
  // work area and its border icons are kept as on X11; without an X display GDK takes another.
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check(nullptr, nullptr)) throw Exception("Cannot open display");
}

void TApplication::AdoptForm(TForm* form) {
  if (!MainForm) MainForm = form;
  if (form->Visible) form->Show();
}

void TApplication::Run() {
  while (!terminated_) g_main_context_iteration(nullptr, TRUE);
}

void TApplication::Terminate() {
  terminated_ = true;
  g_main_context_wakeup(nullptr);
}

void TApplication::ProcessMessages() {
  for (int i = 0; i < kMaxEventsPerProcessMessages && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
}

void TApplication::ShowException(const Exception& e) {
  MessageBox(e.Message, Title(), MB_OK | MB_ICONERROR);
}

void TApplication::HandleException() noexcept {
  try {
    try {
      throw;
    } catch (const Exception& e) {
      ShowException(e);
    } catch (const std::bad_alloc&) {
      ShowException(EOutOfMemory(kOutOfMemory));
    } catch (...) {
      ShowException(Exception(""));
    }
  } catch (...) {
    // A box that cannot be shown has nowhere left to go.
  }
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  backends_.Dialogs->Show(text, caption, flags);
  return 1;  // IDOK: the boxes have one button
}

AnsiString TApplication::ExeName() const { return backends_.System->ExecutablePath(); }

AnsiString TApplication::Title() const {
  const AnsiString exe = ExeName();
  AnsiString name = exe.substr(exe.rfind('/') + 1);
  name = name.substr(0, name.find('.'));
  for (size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

void ShowMessage(const AnsiString& text) {
  Application->MessageBox(text, Application->Title(), MB_OK);
}
