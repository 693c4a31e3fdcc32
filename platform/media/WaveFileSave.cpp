/*
 * Assembles a wave file from a fresh header and any number of sound segments, copied in order from
 * open descriptors. Everything goes into a temporary file beside the target, which takes over the
 * target's name only after its content and permissions are set and flushed. Any earlier failure
 * returns false, and the temporary file's destructor cleans up.
 */
#include "platform/media/WaveFileSave.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/files/WriterFiles.h"

namespace {

// The temporary file beside the target, removed unless it was renamed into place.
class FileBeside {
 public:
  explicit FileBeside(const std::string& target) {
    RemoveStaleWriterFiles(target + ".saving-", "");
    fd_ = CreateWriterFile(target + ".saving-", "", 0600, path_);
  }
  ~FileBeside() {
    if (fd_ >= 0) close(fd_);
    // After a successful rename the old path no longer belongs to this object, so only an
    // unrenamed file is removed.
    if (!renamed_ && fd_ >= 0) unlink(path_.c_str());
  }
  int Fd() const { return fd_; }
  bool RenameTo(const std::string& target) {
    renamed_ = rename(path_.c_str(), target.c_str()) == 0;
    return renamed_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* from = static_cast<const char*>(data);
  // One write may take only part of the data, so the loop goes on from where it stopped.
  while (size > 0) {
    const ssize_t n = write(fd, from, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += n;
    size -= size_t(n);
  }
  return true;
}

bool CopySegment(int to, const SoundSegment& segment) {
  char buffer[1 << 16];
  uint64_t done = 0;
  while (done < segment.size) {
    const size_t want = size_t(std::min<uint64_t>(sizeof buffer, segment.size - done));
    // Reading by offset leaves the descriptor's own file position alone.
    const ssize_t n = pread(segment.fd, buffer, want, off_t(segment.offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Reaching the end of the source early counts as failure, because the header already promises
    // the full size.
    if (n <= 0 || !WriteAll(to, buffer, size_t(n))) return false;
    done += uint64_t(n);
  }
  return true;
}

// Read, not set and reset, so that no other thread ever sees a changed mask.
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::stoul(line.substr(6), nullptr, 8));
  // Used when no Umask line can be read; a new file then gets 0666 & ~022 = 0644.
  return 022;
}

// A new file gets the permissions a plainly created one would; a replaced file keeps its own.
void TakePermissions(int fd, const std::string& target) {
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
    return;
  }
  fchmod(fd, 0666 & ~ProcessUmask());
}

}  // namespace

bool SaveWaveFile(const std::string& path, const WaveFormat& format,
                  const std::vector<SoundSegment>& sound) {
  uint64_t total = 0;
  for (const auto& segment : sound) total += segment.size;
  // Checked before the total is narrowed to 32 bits for the header, and before any file is
  // created.
  if (total > kMaxWaveDataSize) return false;
  FileBeside file(path);
  if (file.Fd() < 0) return false;
  const WaveHeaderBytes header = BuildWaveHeader(format, uint32_t(total));
  if (!WriteAll(file.Fd(), header.data(), header.size())) return false;
  for (const auto& segment : sound)
    if (!CopySegment(file.Fd(), segment)) return false;
  TakePermissions(file.Fd(), path);
  // Flushing comes first, so a write error that only shows up at fsync still prevents the
  // replacement.
  return fsync(file.Fd()) == 0 && file.RenameTo(path);
}
