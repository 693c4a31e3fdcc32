/*
 * Wraps one POSIX descriptor, opened by the constructor and closed by the destructor. Writing
 * loops until all bytes are out or throws; reading loops too, but ends quietly at the end of the
 * file or on an error, so a caller must check the count it gets back.
 */
#include "platform/files/TFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"

TFileStream::TFileStream(const AnsiString& path, Mode mode) {
  if (mode == fmCreate) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw EFCreateError(Format(kCreateFileError, path.c_str()));
  } else {
    // Opening a FIFO without O_NONBLOCK waits for a writer, for good if none comes.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    // Asked of the descriptor, not the path, so the answer is about the file really opened. A
    // folder opens for reading without an error and is turned away here.
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
      // A constructor that throws gets no destructor call, so the descriptor must be closed here;
      // the -1 then leads to the throw below.
      close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0) throw EFOpenError(Format(kOpenFileError, path.c_str()));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) close(fd_);
}

void TFileStream::WriteBuffer(const void* buffer, int32_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    // One call may take only part: if 4 of 10 bytes went out, the next turn starts at bytes + 4
    // with 6 left.
    const ssize_t n = write(fd_, bytes + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError("Stream write error");
    done += static_cast<int32_t>(n);
  }
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  auto* bytes = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd_, bytes + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// Returns the new position counted from the start of the file, or -1 when lseek fails.
int64_t TFileStream::Seek(int64_t offset, Origin origin) {
  const int whence = origin == soFromBeginning ? SEEK_SET
                     : origin == soFromCurrent ? SEEK_CUR
                                               : SEEK_END;
  return lseek(fd_, offset, whence);
}
