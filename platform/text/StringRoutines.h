#pragma once
// The class library's string and path routines, for "/" paths and UTF-8 text.
#include "platform/text/AnsiString.h"

// Removes leading and trailing bytes of value 32 or less.
AnsiString Trim(const AnsiString& s);
// The path up to and including its last delimiter; empty when it has none.
AnsiString ExtractFilePath(const AnsiString& path);
// Replaces the extension of the last path component (from its last "." on), or appends one.
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);
// The last character of the text (a whole UTF-8 sequence); empty for empty text.
AnsiString AnsiLastChar(const AnsiString& s);
// printf-style formatting into an AnsiString.
AnsiString Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
