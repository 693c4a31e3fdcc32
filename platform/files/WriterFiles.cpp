/*
 * Makes working files whose names carry their writer's pid, and clears away those left behind.
 * CreateWriterFile locks the new file through the descriptor it returns, so the caller must keep
 * that open while the file is in use. RemoveStaleWriterFiles reads the pid back out of each name
 * in the folder and tests first the process, then the lock. Both need the same prefix and suffix
 * to find each other's files.
 */
#include "platform/files/WriterFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

constexpr size_t kRandomLength = 6;
constexpr int kAttempts = 100;

std::string RandomPart() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomLength];
  if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
    for (auto& byte : bytes) byte = static_cast<unsigned char>(rand());
  }
  std::string part;
  // sizeof counts the closing NUL, so one is taken off: 62 characters, index 0 to 61.
  for (unsigned char byte : bytes) part += kLetters[byte % (sizeof kLetters - 1)];
  return part;
}

// The pid in `name` when it has the writer files' form, else 0.
pid_t WriterPid(const std::string& name, const std::string& prefix, const std::string& suffix) {
  // The size test must come first: it keeps the comparison at the end from starting before the
  // name does, and leaves at least one character for the middle.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string middle =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  // For 1234-aB3xYz the dash is at 4, and 11 - 4 - 1 leaves the six random characters. At most
  // nine digits are let through, so that the number built below cannot overflow a 32-bit pid_t.
  if (dash == 0 || dash == std::string::npos || dash > 9 ||
      middle.size() - dash - 1 != kRandomLength)
    return 0;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(middle[i]))) return 0;
    pid = pid * 10 + (middle[i] - '0');
  }
  for (size_t i = dash + 1; i < middle.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(middle[i]))) return 0;
  return pid;
}

struct FolderClose {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does but
// may not be signalled by this one.
bool IsLive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removed under the lock, so that a writer that still holds it keeps its file.
void RemoveIfUnlocked(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO from holding up the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
    unlink(path.c_str());
  close(fd);
}

}  // namespace

int CreateWriterFile(const std::string& prefix, const std::string& suffix, mode_t mode,
                     std::string& path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = prefix + std::to_string(getpid()) + "-" + RandomPart() + suffix;
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // The name is taken, so another is drawn. Any other error ends the search at once, with errno
    // as open left it.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    flock(fd, LOCK_EX);
    path = name;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveStaleWriterFiles(const std::string& prefix, const std::string& suffix) {
  const size_t slash = prefix.rfind('/');
  // A prefix of /tmp/a. is split into the folder /tmp/ and the name prefix a. because readdir
  // gives bare names.
  const std::string folder = slash == std::string::npos ? "./" : prefix.substr(0, slash + 1);
  const std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  std::unique_ptr<DIR, FolderClose> dir(opendir(folder.c_str()));
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const pid_t pid = WriterPid(entry->d_name, namePrefix, suffix);
    // Pid 0 marks a name of another form; kill would take it to mean this process's own group.
    if (pid > 0 && !IsLive(pid)) RemoveIfUnlocked(folder + entry->d_name);
  }
}
