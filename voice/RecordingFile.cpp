#include "voice/RecordingFile.h"

#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"

bool StaysInTemp(const AnsiString& name) {
  const bool holdsDelimiter = name.find('/') != AnsiString::npos ||
                              (!Delimiter.empty() && name.find(Delimiter) != AnsiString::npos);
  return !holdsDelimiter && name.find("..") == AnsiString::npos;
}

AnsiString RecordingFile(const AnsiString& name) {
  return AppPath + "temp" + Delimiter + name + ".wav";
}

void RequireNameInTemp(const AnsiString& name) {
  if (!StaysInTemp(name))
    throw EFCreateError(Format(kCreateFileError, RecordingFile(name).c_str()));
}
