#include "host/LanguageTexts.h"

#include "host/CourseFiles.h"
#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"

// Without a language list no text can be given; the exception names the cause that start-up
// has already shown.
AnsiString LanguageText(int i) {
  if (!LanguageTexts) throw Exception(kMissingCourseFiles);
  return LanguageTexts->Get(i)->GetAttribute("value").AsString();
}
