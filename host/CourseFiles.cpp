#include "host/LanguageTexts.h"
#include "host/MainWindow.h"
#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"

// The settings and language files arrive with their own change; until then nothing is loaded.
void TForm1::LoadCourseFiles() {}

void TForm1::ChangeLanguage(const AnsiString& /*id*/) {}

void TForm1::ChangeSkin(const AnsiString& /*id*/) {}

AnsiString LanguageText(int i) { throw EListError(Format(kListIndexError, i)); }
