/*
 * Keeps recorded sound in one file behind a single descriptor, with size_ marking how many of its
 * bytes count. A caller takes a token from Unseal, passes it with each Append and ends the run
 * with Seal; a later Unseal carries on after the bytes already kept. One mutex guards the token,
 * the size and the failure flag.
 */
#include "platform/media/RecordingSpool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/files/WriterFiles.h"

namespace {
constexpr const char* kSpoolPrefix = ".recording-";
constexpr const char* kSpoolSuffix = ".spool";
}  // namespace

RecordingSpool::RecordingSpool(const std::string& folder, uint64_t limit) : limit_(limit) {
  RemoveStaleWriterFiles(folder + kSpoolPrefix, kSpoolSuffix);
  fd_ = CreateWriterFile(folder + kSpoolPrefix, kSpoolSuffix, 0600, path_);
  if (fd_ < 0)
    throw std::system_error(errno, std::generic_category(), "cannot create a spool in " + folder);
}

RecordingSpool::~RecordingSpool() {
  close(fd_);
  unlink(path_.c_str());
}

bool RecordingSpool::Append(uint64_t run, const void* data, size_t size) {
  std::lock_guard lock(mutex_);
  // Sound from a stale or sealed run is dropped but still reported as success, unless an earlier
  // write failed. The zero test stops token 0 from matching the sealed state.
  if (run != run_ || run_ == 0 || failed_) return !failed_;
  // Sound past the limit is dropped without an error: with a limit of 100 and 90 bytes kept, a
  // 40-byte buffer adds 10.
  const size_t room = size_t(std::min<uint64_t>(size, limit_ - size_));
  const char* from = static_cast<const char*>(data);
  size_t written = 0;
  while (written < room) {
    const ssize_t n = pwrite(fd_, from + written, room - written, off_t(size_ + written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;  // what was written before this buffer stays whole
      return false;
    }
    written += size_t(n);
  }
  size_ += written;
  return true;
}

uint64_t RecordingSpool::Unseal() {
  std::lock_guard lock(mutex_);
  // Counting up before use makes the first token 1, so no early token equals the 0 that means
  // sealed.
  run_ = ++runs_;
  return run_;
}

void RecordingSpool::Seal() {
  std::lock_guard lock(mutex_);
  run_ = 0;
}

void RecordingSpool::Discard() {
  std::lock_guard lock(mutex_);
  run_ = 0;
  unlink(path_.c_str());
}

uint64_t RecordingSpool::Size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

bool RecordingSpool::WriteFailed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}
