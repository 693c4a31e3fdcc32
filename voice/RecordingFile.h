#pragma once
// The recording file that every voice command builds from a recording name.
#include "platform/text/AnsiString.h"

// True when the name's file stays inside "temp": the name holds no path delimiter.
bool StaysInTemp(const AnsiString& name);
// AppPath + "temp" + Delimiter + name + ".wav", built from the current globals.
AnsiString RecordingFile(const AnsiString& name);
// Raises EFCreateError, as a file that cannot be created would, for a name that leaves "temp".
void RequireNameInTemp(const AnsiString& name);
