#include "voice/RecordingFile.h"

#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"

// ".wav" follows the name, so without a delimiter it names a file in "temp" ("..": "temp/...wav").
bool StaysInTemp(const AnsiString& name) {
  return name.find('/') == AnsiString::npos &&
         (Delimiter.empty() || name.find(Delimiter) == AnsiString::npos);
}

AnsiString RecordingFile(const AnsiString& name) {
  return AppPath + "temp" + Delimiter + name + ".wav";
}

void RequireNameInTemp(const AnsiString& name) {
  if (!StaysInTemp(name))
    throw EFCreateError(Format(kCreateFileError, RecordingFile(name).c_str()));
}
