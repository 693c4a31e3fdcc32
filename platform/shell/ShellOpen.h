#pragma once
#include "platform/text/AnsiString.h"

// Opens a file or an address with the desktop's associated program (xdg-open, given the target
// as its one argument), without waiting and without looking at the result.
void ShellOpen(const AnsiString& target);
