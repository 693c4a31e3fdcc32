#pragma once
// The system's answers about folders and the user, which tests replace with values of their own.
#include "platform/text/AnsiString.h"

inline constexpr int CSIDL_DESKTOPDIRECTORY = 16;

class SystemQueries {
 public:
  virtual ~SystemQueries() = default;
  // The full path of the running executable.
  virtual AnsiString ExecutablePath() = 0;
  // The folder that stands for the Windows folder: one level inside the user's home, so that
  // nothing derived from it can lie outside the user's own folders.
  virtual AnsiString WindowsDirectory() = 0;
  // The logon name, at most 24 characters.
  virtual AnsiString UserName() = 0;
  // The file-system path of a special folder, without a trailing delimiter.
  virtual AnsiString SpecialFolderPath(int csidl) = 0;
};
