#include "platform/flash/TShockwaveFlash.h"

#include <glib.h>

#include "platform/ui/TApplication.h"

TShockwaveFlash::TShockwaveFlash(TForm* form)
    : TShockwaveFlash(form, Application->Backends().MakeMovie()) {}

TShockwaveFlash::TShockwaveFlash(TForm* form, std::unique_ptr<MovieBackend> backend)
    : TControl(form, backend->Widget()), backend_(std::move(backend)) {
  backend_->OnFSCommand = [this](const WideString& command, const WideString& args) {
    DispatchFSCommand(command, args);
  };
  if (Application && Application->Backends().Dialogs) {
    dialogs_ = Application->Backends().Dialogs.get();
    dialogs_->OnBoxClosed = [this] { BoxClosed(); };
  }
}

TShockwaveFlash::~TShockwaveFlash() {
  if (heldSource_) g_source_remove(heldSource_);
  if (dialogs_) dialogs_->OnBoxClosed = nullptr;
}

void TShockwaveFlash::SetMovie(const WideString& path) {
  movie_ = path;
  backend_->LoadMovie(WideToAnsi(path));
}

void TShockwaveFlash::GotoFrame(int frame) { backend_->GotoFrame(frame); }

void TShockwaveFlash::SetVariable(const WideString& name, const WideString& value) {
  backend_->SetVariable(name, value);
}

// Each box runs a modal loop inside the one before it, and commands are served inside them: a
// burst of commands that each raise a box would nest loops until the stack runs out.
void TShockwaveFlash::DispatchFSCommand(const WideString& command, const WideString& args) {
  if (!held_.empty() || BoxesFull()) {
    held_.emplace_back(command, args);
    return;
  }
  Serve(command, args);
}

void TShockwaveFlash::Serve(const WideString& command, const WideString& args) {
  if (OnFSCommand) DispatchEvent([&] { OnFSCommand(this, command, args); });
}

bool TShockwaveFlash::BoxesFull() const {
  return dialogs_ && dialogs_->OpenBoxes() >= kMaxOpenBoxes;
}

// The held commands go on from the main loop, not from inside the box that closed, so that the
// stack stays as deep as the boxes open.
void TShockwaveFlash::BoxClosed() {
  if (held_.empty() || heldSource_) return;
  heldSource_ = g_idle_add(
      [](gpointer self) {
        static_cast<TShockwaveFlash*>(self)->ServeHeldCommands();
        return G_SOURCE_REMOVE;
      },
      this);
}

void TShockwaveFlash::ServeHeldCommands() {
  heldSource_ = 0;
  while (!held_.empty() && !BoxesFull() && !(Application && Application->Terminated())) {
    const auto [command, args] = std::move(held_.front());
    held_.pop_front();
    Serve(command, args);
  }
}
