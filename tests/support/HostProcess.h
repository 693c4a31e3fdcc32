#pragma once
// The real executable started as a learner starts it: from its course folder, no arguments.
#include <sys/types.h>

#include <string>

class HostProcess {
 public:
  // Starts `executable` with `workingDir` as its current folder; its output goes to `logPath`.
  HostProcess(const std::string& executable, const std::string& workingDir,
              const std::string& logPath);
  ~HostProcess();
  // Waits for the process to end; returns its exit code, or -1 when it did not end in time (it
  // is then killed) or ended through a signal.
  int Wait(int timeoutMs = 20000);
  bool Running();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};
