#pragma once
#include "platform/text/AnsiString.h"

// The per-user data folder: the Windows folder cut after its last delimiter, then
// "Documents and Settings", the logon name, "Application Data" and "marune", each followed by
// the delimiter.
AnsiString ComposeUserDataPath(const AnsiString& windowsFolder, const AnsiString& logonName,
                               const AnsiString& delimiter);
