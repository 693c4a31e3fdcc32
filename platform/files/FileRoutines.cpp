/*
 * Answers questions about paths with stat, which follows symbolic links: a link is judged by its
 * target, and a dangling one counts as missing.
 */
#include "platform/files/FileRoutines.h"

#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const AnsiString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RegularFileExists(const AnsiString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const AnsiString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// False for a folder that already exists too, since mkdir then fails. The umask may narrow the
// 0755.
bool CreateDir(const AnsiString& path) { return mkdir(path.c_str(), 0755) == 0; }

bool DeleteFile(const AnsiString& path) { return unlink(path.c_str()) == 0; }
