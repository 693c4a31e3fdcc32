#pragma once
#include "platform/system/SystemQueries.h"

// Answers from the password database and the XDG user directories.
class DesktopSystemQueries : public SystemQueries {
 public:
  AnsiString ExecutablePath() override;
  AnsiString WindowsDirectory() override;
  AnsiString UserName() override;
  AnsiString SpecialFolderPath(int csidl) override;
};
