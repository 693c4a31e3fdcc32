#pragma once
// Starting a program and waiting for it, as the shell's execute-and-wait calls do: an argument
// vector (never a shell), the program found through PATH, run in the current folder.
#include <sys/types.h>

#include <vector>

#include "platform/text/AnsiString.h"

// A started program's process until it has been waited for; released when destroyed. A process
// released without a wait is reaped by the main loop when it ends.
class TProcessHandle {
 public:
  TProcessHandle() = default;
  explicit TProcessHandle(pid_t pid) : pid_(pid) {}
  ~TProcessHandle();
  TProcessHandle(TProcessHandle&& other) noexcept;
  TProcessHandle& operator=(TProcessHandle&& other) noexcept;
  TProcessHandle(const TProcessHandle&) = delete;
  TProcessHandle& operator=(const TProcessHandle&) = delete;

  bool Valid() const { return pid_ > 0; }
  // Blocks without a time limit until the process has ended; returns at once for no process.
  void Wait();
  // Lets go of the process.
  void Close();

 private:
  pid_t pid_ = 0;
};

struct ShellExecuteInfo {
  AnsiString File;                    // the program's bare name, searched on PATH
  std::vector<AnsiString> Arguments;  // without the program's own name
  AnsiString Parameters;              // the same arguments as one text, for the error box
  AnsiString OutputLog;               // receives standard output and error; empty: the host's own
  TProcessHandle Process;             // the started process; not valid when it could not start
};

// Starts the program. One that cannot be started gets the shell's own error box, which names it,
// and no process; the result says whether it started.
bool ShellExecuteEx(ShellExecuteInfo& info);
