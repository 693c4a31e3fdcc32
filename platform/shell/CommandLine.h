#pragma once
// One argument of a command-line text, quoted as the command line of the original platform
// splits it back into the same argument.
#include "platform/text/AnsiString.h"

// Unchanged without white space and double quotes; otherwise between double quotes, with each
// inner double quote and the backslashes before it (or before the closing quote) escaped.
AnsiString QuoteArgument(const AnsiString& argument);
