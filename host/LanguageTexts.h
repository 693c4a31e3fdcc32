#pragma once
#include "platform/text/AnsiString.h"

// Language text i: the attribute "value" of entry i of the language file, read afresh each call.
AnsiString LanguageText(int i);
