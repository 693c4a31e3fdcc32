#include "platform/flash/TShockwaveFlash.h"

#include "platform/ui/TApplication.h"

TShockwaveFlash::TShockwaveFlash(TForm* form)
    : TShockwaveFlash(form, Application->Backends().MakeMovie()) {}

TShockwaveFlash::TShockwaveFlash(TForm* form, std::unique_ptr<MovieBackend> backend)
    : TControl(form, backend->Widget()), backend_(std::move(backend)) {
  backend_->OnFSCommand = [this](const WideString& command, const WideString& args) {
    DispatchFSCommand(command, args);
  };
}

void TShockwaveFlash::SetMovie(const WideString& path) {
  movie_ = path;
  backend_->LoadMovie(WideToAnsi(path));
}

void TShockwaveFlash::GotoFrame(int frame) { backend_->GotoFrame(frame); }

void TShockwaveFlash::SetVariable(const WideString& name, const WideString& value) {
  backend_->SetVariable(name, value);
}

void TShockwaveFlash::DispatchFSCommand(const WideString& command, const WideString& args) {
  if (OnFSCommand) DispatchEvent([&] { OnFSCommand(this, command, args); });
}
