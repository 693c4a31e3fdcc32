#pragma once
// The Flash player control: a movie backend placed in the form, with the control's interface.
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/flash/MovieBackend.h"
#include "platform/ui/TControl.h"

class DialogBackend;

class TShockwaveFlash : public TControl {
 public:
  using TFSCommandEvent =
      std::function<void(TObject* sender, const WideString& command, const WideString& args)>;

  // Message boxes that may be open at once; while this many are, FSCommands wait in order.
  static constexpr int kMaxOpenBoxes = 32;

  // The backend comes from the application's backends.
  explicit TShockwaveFlash(TForm* form);
  TShockwaveFlash(TForm* form, std::unique_ptr<MovieBackend> backend);
  ~TShockwaveFlash() override;

  void SetMovie(const WideString& path);
  WideString Movie() const { return movie_; }
  void GotoFrame(int frame);
  void SetVariable(const WideString& name, const WideString& value);

  MovieBackend& Backend() { return *backend_; }
  TFSCommandEvent OnFSCommand;

 private:
  void DispatchFSCommand(const WideString& command, const WideString& args);
  void Serve(const WideString& command, const WideString& args);
  bool BoxesFull() const;
  void BoxClosed();
  void ServeHeldCommands();

  std::unique_ptr<MovieBackend> backend_;
  WideString movie_;
  DialogBackend* dialogs_ = nullptr;
  std::deque<std::pair<WideString, WideString>> held_;
  unsigned int heldSource_ = 0;
};
