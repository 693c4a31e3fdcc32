#pragma once
// 8-bit text of this platform's code page (UTF-8) and the wide text (UTF-16) that crosses to the
// movie.
#include <string>

using AnsiString = std::string;
using WideString = std::u16string;

// Wide text up to its first zero character, narrowed to UTF-8; an unpaired surrogate becomes "?".
AnsiString WideToAnsi(const WideString& wide);
// UTF-8 widened to UTF-16; a byte that starts no valid sequence becomes "?".
WideString AnsiToWide(const AnsiString& ansi);
