#include "host/UnitGlobals.h"

// Defined in this order in one unit, so that they are destroyed in the reverse order: ModeNames,
// LanguageTexts, CommonDoc, UserDataPath, LanguageId, Delimiter, AppPath.
AnsiString AppPath;
AnsiString Delimiter;
AnsiString LanguageId;
AnsiString UserDataPath;
IXMLDocumentPtr CommonDoc;
IXMLNodeListPtr LanguageTexts;
const AnsiString ModeNames[kModeNameCount] = {"Not ready", "Stopped", "Playing", "Recording",
                                              "Seeking",   "Paused",  "Open"};
