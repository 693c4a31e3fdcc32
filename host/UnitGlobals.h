#pragma once
// The host unit's globals, one of each for the whole run.
#include "platform/text/AnsiString.h"
#include "platform/xml/XMLDocument.h"

inline constexpr int kModeNameCount = 7;

extern AnsiString AppPath;
extern AnsiString Delimiter;
extern AnsiString LanguageId;
extern AnsiString UserDataPath;
extern IXMLDocumentPtr CommonDoc;
extern IXMLNodeListPtr LanguageTexts;
extern const AnsiString ModeNames[kModeNameCount];
