/*
 * Answers the host's system questions from public fields that a test fills in beforehand, and
 * counts the special folder lookups.
 */
#pragma once
// System answers given by the test.
#include <map>

#include "platform/system/SystemQueries.h"

class FixedSystemQueries : public SystemQueries {
 public:
  AnsiString ExecutablePath() override { return executablePath; }
  AnsiString WindowsDirectory() override { return windowsDirectory; }
  AnsiString UserName() override { return userName; }
  AnsiString SpecialFolderPath(int csidl) override {
    // Repeated and unknown ids count too; an unset one yields an empty string.
    ++specialFolderQueries;
    return specialFolders[csidl];
  }

  AnsiString executablePath;
  AnsiString windowsDirectory;
  AnsiString userName;
  std::map<int, AnsiString> specialFolders;
  int specialFolderQueries = 0;
};
