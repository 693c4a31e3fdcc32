/*
 * Runs a PulseAudio server of the test's own, with a null sink for output, in a temporary folder.
 * The constructor spawns it, asks it with pactl until it answers, and then records a few bytes so
 * that the first real stream meets no start delay. Spawn and Reap handle the server and the
 * short-lived client programs alike. Pause and Resume freeze and continue the server process, and
 * the destructor ends it.
 */
#include "tests/support/PrivatePulseAudio.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// An idle null sink works in blocks of about two seconds; the loopback from a null source keeps
// it running, so that a new stream gets its first data at once.
constexpr const char* kStartupFile =
    "load-module module-native-protocol-unix auth-anonymous=1\n"
    "load-module module-null-sink sink_name=testsink\n"
    "set-default-sink testsink\n"
    "set-default-source testsink.monitor\n"
    "load-module module-null-source source_name=silence\n"
    "load-module module-loopback source=silence sink=testsink latency_msec=20\n";

// The environment of the server: its own home and runtime folder, no display and no D-Bus, so
// that it starts nothing that would outlive it.
std::vector<std::string> ServerEnvironment(const std::string& folder) {
  // Inherited entries for the replaced names are dropped rather than overridden, as a name listed
  // twice would leave the choice to the reader. The PULSE_ ones go because they could point a
  // program at another server or configuration.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 ||
        entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
        entry.rfind("PULSE_", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
  env.push_back("XDG_RUNTIME_DIR=" + folder);
  env.push_back("HOME=" + folder);
  return env;
}

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged. The null at the end is what the spawn call stops at.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Takes its lists by value because the spawn call wants writable character pointers. The program
// is looked up on PATH, and a failed start gives -1.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int stdoutFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto args = Pointers(argv);
  auto vars = Pointers(env);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// Waits for the child to end, killing it when it has not ended in time; its exit code or -1.
int Reap(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // A result of 0 means the child still runs. After a kill the second, blocking waitpid collects
  // it, so that no zombie is left.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PrivatePulseAudio::PrivatePulseAudio() {
  folder_.Write("null.pa", kStartupFile);
  const std::string dir = folder_.Path();
  pid_ = Spawn({"pulseaudio", "-n", "-F", dir + "null.pa", "--daemonize=no", "--exit-idle-time=-1",
                "--use-pid-file=no", "--log-target=file:" + dir + "pulse.log"},
               ServerEnvironment(dir));
  if (pid_ < 0) throw std::runtime_error("pulseaudio cannot be started");
  WaitUntilServing();
  WarmUp();
}

PrivatePulseAudio::~PrivatePulseAudio() {
  if (pid_ <= 0) return;
  // A server stopped by Pause would not act on SIGTERM until continued, so it is woken first.
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  Reap(pid_, std::chrono::seconds(10));
}

std::string PrivatePulseAudio::ServerAddress() const {
  // The server puts its socket under XDG_RUNTIME_DIR, which ServerEnvironment sets to this same
  // folder.
  return "unix:" + folder_.Path() + "pulse/native";
}

void PrivatePulseAudio::Pause() { kill(pid_, SIGSTOP); }

void PrivatePulseAudio::Resume() { kill(pid_, SIGCONT); }

void PrivatePulseAudio::WaitUntilServing() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    // A server that has ended is reported at once instead of after the full wait. It has been
    // reaped here, so its pid is forgotten and cannot be signalled later.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("pulseaudio ended at start; see " + folder_.Path() + "pulse.log");
    }
    const pid_t info =
        Spawn({"pactl", "--server=" + ServerAddress(), "info"}, ServerEnvironment(folder_.Path()));
    // An exit code of 0 from pactl shows that the server accepts clients; otherwise it is asked
    // again after a short pause. One slow try can take 10 seconds, so the whole wait may run past
    // 30.
    if (info > 0 && Reap(info, std::chrono::seconds(10)) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("pulseaudio did not start serving");
}

// The first stream of a new server waits for the null sink's first block; take that wait here.
void PrivatePulseAudio::WarmUp() {
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, apart from the copy that Spawn places on
  // its stdout.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t reader = Spawn({"parec", "--server=" + ServerAddress(), "--latency-msec=10"},
                             ServerEnvironment(folder_.Path()), out[1]);
  // With the parent's writing end closed, a reader that dies early ends the pipe: poll wakes, read
  // gives 0 and got is false, without the full 20 seconds of waiting.
  close(out[1]);
  pollfd ready{out[0], POLLIN, 0};
  char first[4];
  const bool got =
      reader > 0 && poll(&ready, 1, 20000) == 1 && read(out[0], first, sizeof first) > 0;
  close(out[0]);
  // The reader would record on without end, so it is stopped and reaped before the result is
  // judged.
  if (reader > 0) {
    kill(reader, SIGTERM);
    Reap(reader, std::chrono::seconds(5));
  }
  if (!got) throw std::runtime_error("the private pulseaudio gives no sound");
}

bool PrivatePulseAudio::SomethingRecords() const {
  const std::string command =
      "pactl --server='" + ServerAddress() + "' list short source-outputs 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[512];
  bool any = false;
  // The loopback module records from a source as well and is listed too; matching the native
  // protocol's driver counts only streams that clients opened.
  while (std::fgets(line, sizeof line, pipe))
    any |= std::string(line).find("protocol-native.c") != std::string::npos;
  pclose(pipe);
  return any;
}
