/*
 * Starts programs with posix_spawnp and keeps the child's process id in a handle that sees to its
 * reaping. An id is reaped either by Wait, which blocks, or by a GLib child watch that Close hands
 * it to; an id of 0 means the handle holds nothing. Output redirection is prepared before the
 * spawn and must outlive it. A failed start is reported in a message box and by the result.
 */
#include "platform/shell/ProgramRun.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text/StringRoutines.h"
#include "platform/ui/DialogBackend.h"
#include "platform/ui/TApplication.h"
#include "platform/xml/UniqueFd.h"

extern char** environ;

TProcessHandle::~TProcessHandle() { Close(); }

// Zeroing the source leaves its destructor nothing to release, so two handles never own the same
// child.
TProcessHandle::TProcessHandle(TProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)) {}

TProcessHandle& TProcessHandle::operator=(TProcessHandle&& other) noexcept {
  if (this != &other) {
    // The child held so far goes to the main loop first; overwriting its id would leave it
    // unreaped.
    Close();
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

void TProcessHandle::Wait() {
  if (!Valid()) return;
  int status = 0;
  pid_t result;
  // A signal can interrupt waitpid before the child has ended, so EINTR means wait again.
  do {
    result = waitpid(pid_, &status, 0);
  } while (result < 0 && errno == EINTR);
  pid_ = 0;  // reaped (or not ours to wait for): nothing is left to release
}

void TProcessHandle::Close() {
  if (!Valid()) return;
  // The id is cleared as the watch takes it over, so a later Wait or Close does nothing. The watch
  // needs a running main loop to reap the child.
  g_child_watch_add(
      std::exchange(pid_, 0), [](GPid child, gint, gpointer) { g_spawn_close_pid(child); },
      nullptr);
}

namespace {

void ShowStartError(const ShellExecuteInfo& info, int error) {
  const AnsiString text = Format("Cannot run '%s': %s\n%s %s", info.File.c_str(),
                                 std::strerror(error), info.File.c_str(), info.Parameters.c_str());
  if (Application) Application->MessageBox(text, info.File, MB_OK | MB_ICONERROR);
}

// The program's standard output and error, sent to its log; a log that cannot be opened leaves
// them where the host's go rather than keep the program from running.
class OutputRedirection {
 public:
  explicit OutputRedirection(const AnsiString& logPath) {
    posix_spawn_file_actions_init(&actions_);
    if (logPath.empty()) return;
    // O_CLOEXEC keeps this descriptor out of the started program; the copies made by dup2 do not
    // carry the flag and stay open there.
    log_ = UniqueFd(open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!log_.Valid()) return;
    posix_spawn_file_actions_adddup2(&actions_, log_.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, log_.Get(), STDERR_FILENO);
  }
  ~OutputRedirection() { posix_spawn_file_actions_destroy(&actions_); }
  OutputRedirection(const OutputRedirection&) = delete;
  OutputRedirection& operator=(const OutputRedirection&) = delete;
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  UniqueFd log_;
};

}  // namespace

bool ShellExecuteEx(ShellExecuteInfo& info) {
  std::vector<AnsiString> strings{info.File};
  strings.insert(strings.end(), info.Arguments.begin(), info.Arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once the vector is complete, because growing it could move the texts
  // they point into.
  for (AnsiString& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const OutputRedirection output(info.OutputLog);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message is made from the result and not
  // from errno.
  const int error =
      posix_spawnp(&pid, info.File.c_str(), output.Actions(), nullptr, argv.data(), environ);
  if (error != 0) {
    ShowStartError(info, error);
    return false;
  }
  info.Process = TProcessHandle(pid);
  return true;
}
