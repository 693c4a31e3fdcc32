#pragma once
// Programs of the test's own, put first on PATH, that record their arguments and current folder.
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

struct ProgramRun {
  std::vector<std::string> arguments;  // without the program's own name
  std::string currentFolder;
};

class FakePrograms {
 public:
  FakePrograms();
  ~FakePrograms();

  // A program that records each run and then runs `then` (a shell snippet) if given.
  void Add(const std::string& name, const std::string& then = "");
  // The runs recorded so far, in order.
  std::vector<ProgramRun> Runs(const std::string& name) const;
  // Waits up to the time given until at least `count` runs have been recorded.
  bool WaitForRuns(const std::string& name, size_t count, int timeoutMs = 5000) const;
  std::string Folder() const { return bin_.Path(); }

 private:
  TempFolder bin_;
  std::string oldPath_;
};
