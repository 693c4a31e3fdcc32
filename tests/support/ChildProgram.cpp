/*
 * Starts a program by name and blocks until it ends, turning the outcome into one number.
 */
#include "tests/support/ChildProgram.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int RunProgram(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  // Marks the list's end.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
