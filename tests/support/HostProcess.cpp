/*
 * Starts a program as a child process and collects its end. status_ stays -1 until waitpid has
 * reaped the child, and Running, Wait and the destructor all rely on that mark to avoid waiting
 * twice for one pid.
 */
#include "tests/support/HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

HostProcess::HostProcess(const std::string& executable, const std::string& workingDir,
                         const std::string& logPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The log is opened before the change of folder, so a relative logPath counts from the caller's
  // folder. Stderr is then copied from the opened stdout.
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  std::string program = executable;
  char* argv[] = {program.data(), nullptr};
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + executable);
}

HostProcess::~HostProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
}

bool HostProcess::Running() {
  if (status_ != -1) return false;
  // A result of 0 means the child still runs; otherwise status_ now holds its wait status.
  return waitpid(pid_, &status_, WNOHANG) == 0 ? (status_ = -1, true) : false;
}

int HostProcess::Wait(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}
