#pragma once
// The Flash player control: a movie backend placed in the form, with the control's interface.
#include <functional>
#include <memory>

#include "platform/flash/MovieBackend.h"
#include "platform/ui/TControl.h"

class TShockwaveFlash : public TControl {
 public:
  using TFSCommandEvent =
      std::function<void(TObject* sender, const WideString& command, const WideString& args)>;

  // The backend comes from the application's backends.
  explicit TShockwaveFlash(TForm* form);
  TShockwaveFlash(TForm* form, std::unique_ptr<MovieBackend> backend);

  void SetMovie(const WideString& path);
  WideString Movie() const { return movie_; }
  void GotoFrame(int frame);
  void SetVariable(const WideString& name, const WideString& value);

  MovieBackend& Backend() { return *backend_; }
  TFSCommandEvent OnFSCommand;

 private:
  void DispatchFSCommand(const WideString& command, const WideString& args);

  std::unique_ptr<MovieBackend> backend_;
  WideString movie_;
};
