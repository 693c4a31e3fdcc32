#pragma once
// The class library's file stream: create or open a file, read, write, seek; closed when destroyed.
#include <cstdint>

#include "platform/text/AnsiString.h"

class TFileStream {
 public:
  enum Mode { fmCreate, fmOpenRead };
  enum Origin { soFromBeginning, soFromCurrent, soFromEnd };

  // fmCreate replaces or creates the file for reading and writing (EFCreateError);
  // fmOpenRead opens an existing regular file for reading without ever waiting on it: a FIFO or
  // a device raises EFOpenError like a missing file.
  TFileStream(const AnsiString& path, Mode mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Writes all bytes or raises EWriteError.
  void WriteBuffer(const void* buffer, int32_t count);
  // Returns the number of bytes read, which may be fewer than asked.
  int32_t Read(void* buffer, int32_t count);
  int64_t Seek(int64_t offset, Origin origin);

 private:
  int fd_ = -1;
};
