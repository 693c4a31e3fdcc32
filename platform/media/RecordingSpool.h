#pragma once
// A recording's sound on its way in: a file of its own beside the recording file, appended to by
// GStreamer's streaming thread and read by the GUI thread, so memory stays flat however long a
// recording runs. The file goes with the object.
#include <cstdint>
#include <mutex>
#include <string>

class RecordingSpool {
 public:
  // Creates a new, empty spool file in `folder` (with a trailing "/"); raises std::system_error.
  explicit RecordingSpool(const std::string& folder, uint64_t limit);
  ~RecordingSpool();
  RecordingSpool(const RecordingSpool&) = delete;
  RecordingSpool& operator=(const RecordingSpool&) = delete;

  // Opens the spool to one more recording run; only appends with the run's token are kept, so a
  // stuck pipeline of an earlier run that wakes up later adds nothing.
  uint64_t Unseal();
  // Any thread. Keeps whole writes only, up to the limit; false once a write has failed.
  bool Append(uint64_t run, const void* data, size_t size);
  // No more appends are kept after this: the recording has stopped.
  void Seal();
  // Removes the file now, though a pipeline that has not let go yet still holds the object.
  void Discard();
  uint64_t Size() const;
  bool WriteFailed() const;
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

 private:
  mutable std::mutex mutex_;
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t limit_;
  uint64_t runs_ = 0;
  uint64_t run_ = 0;  // the run whose appends are kept; 0 while sealed
  bool failed_ = false;
};
