#pragma once
// The class library's file routines over POSIX.
#include "platform/text/AnsiString.h"

// True only for an existing file that is not a folder.
bool FileExists(const AnsiString& path);
// True only for an existing regular file: not a folder, FIFO, socket or device.
bool RegularFileExists(const AnsiString& path);
// True for an existing folder; a trailing delimiter is allowed.
bool DirectoryExists(const AnsiString& path);
// Creates that one folder; its parent must exist.
bool CreateDir(const AnsiString& path);
bool DeleteFile(const AnsiString& path);
