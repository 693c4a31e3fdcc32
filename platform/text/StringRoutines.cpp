/*
 * Plain byte-based helpers for trimming, splitting paths and formatting text. They return new
 * strings and leave their input unchanged.
 */
#include "platform/text/StringRoutines.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
constexpr char kPathDelimiter = '/';
}

// The casts matter where char is signed: UTF-8 bytes from 0x80 up would count as negative and be
// trimmed.
AnsiString Trim(const AnsiString& s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

AnsiString ExtractFilePath(const AnsiString& path) {
  const size_t delimiter = path.rfind(kPathDelimiter);
  return delimiter == AnsiString::npos ? AnsiString() : path.substr(0, delimiter + 1);
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension) {
  const size_t dot = path.rfind('.');
  const size_t delimiter = path.rfind(kPathDelimiter);
  // A dot before the last delimiter belongs to a folder: "a.b/c" with ".txt" becomes "a.b/c.txt",
  // not "a.txt".
  const bool dotInLastComponent =
      dot != AnsiString::npos && (delimiter == AnsiString::npos || dot > delimiter);
  return (dotInLastComponent ? path.substr(0, dot) : path) + extension;
}

AnsiString AnsiLastChar(const AnsiString& s) {
  if (s.empty()) return AnsiString();
  // For text ending in the bytes C3 A9, start moves from A9 back to C3 and both are returned.
  size_t start = s.size() - 1;
  // Step back over continuation bytes, but never more than a sequence can hold.
  while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
    --start;
  return s.substr(start);
}

AnsiString Format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It uses up its argument list, so it gets the copy and leaves
  // args for the second pass. A negative length, meaning a formatting error, gives empty text.
  const int length = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  AnsiString out;
  if (length > 0) {
    // One byte more than the length, for the zero that vsnprintf writes.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), pattern, args);
    out.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);
  return out;
}
