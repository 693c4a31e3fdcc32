#pragma once
// A PulseAudio server of the test's own with a null sink whose monitor is the default source, so
// that what is played into it can be recorded back. Started in a folder of its own, stopped by
// its pid. Tests that use one take the "pulse" lock, so that no two run at the same time.
#include <sys/types.h>

#include <string>

#include "tests/support/TempFolder.h"

class PrivatePulseAudio {
 public:
  // Starts the server and waits until it serves audio; raises std::runtime_error if it cannot.
  PrivatePulseAudio();
  ~PrivatePulseAudio();
  PrivatePulseAudio(const PrivatePulseAudio&) = delete;
  PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;

  // The value for PULSE_SERVER.
  std::string ServerAddress() const;
  pid_t Pid() const { return pid_; }
  // Whether a client has a recording stream open, i.e. a capture has started (the server's own
  // loopback shows as a module's stream, not a client's).
  bool SomethingRecords() const;
  // Freezes and thaws the server, as a hung sound server would behave.
  void Pause();
  void Resume();

 private:
  void WaitUntilServing();
  void WarmUp();

  TempFolder folder_;
  pid_t pid_ = -1;
};
