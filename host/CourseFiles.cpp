#include "host/CourseFiles.h"

#include "host/MainWindow.h"
#include "host/UnitGlobals.h"
#include "platform/errors/Exceptions.h"
#include "platform/files/FileRoutines.h"
#include "platform/ui/TApplication.h"
#include "platform/xml/XMLDocument.h"

namespace {

constexpr int kLanguagePosition = 1;
constexpr int kSkinPosition = 2;

// The identifier goes into the name exactly as the settings file holds it.
AnsiString LanguagePath(const AnsiString& id) {
  return AppPath + "conf" + Delimiter + "language" + Delimiter + id + ".xml";
}

IXMLNodePtr FirstChild(const IXMLNodePtr& node) { return node->ChildNodes()->Get(0); }

IXMLNodePtr SettingsEntry(const IXMLDocumentPtr& settings, int position) {
  return FirstChild(settings->DocumentElement())->ChildNodes()->Get(position);
}

// Without a settings document there is nothing to change or to write; start-up has already said
// why, and the same words say it again.
void StoreSetting(int position, const AnsiString& value) {
  if (!CommonDoc) throw Exception(kMissingCourseFiles);
  SettingsEntry(CommonDoc, position)->SetAttribute("value", value);
  CommonDoc->SaveToFile(SettingsPath());
}

}  // namespace

AnsiString SettingsPath() { return AppPath + "conf" + Delimiter + "common.xml"; }

// Each step stores what it has reached before the next can fail, so that a failure leaves the
// state as far as it got.
void TForm1::LoadCourseFiles() {
  const AnsiString settingsPath = SettingsPath();
  if (!FileExists(settingsPath)) {
    ShowMessage(kMissingCourseFiles);
    return;
  }
  CommonDoc = LoadXMLDocument(settingsPath);
  LanguageId = SettingsEntry(CommonDoc, kLanguagePosition)->GetAttribute("value").AsString();

  const AnsiString languagePath = LanguagePath(LanguageId);
  if (!FileExists(languagePath)) {
    ShowMessage(kMissingCourseFiles);
    return;
  }
  const IXMLDocumentPtr language = LoadXMLDocument(languagePath);
  LanguageTexts = FirstChild(language->DocumentElement())->ChildNodes();
}

void TForm1::ChangeLanguage(const AnsiString& id) { StoreSetting(kLanguagePosition, id); }

void TForm1::ChangeSkin(const AnsiString& id) { StoreSetting(kSkinPosition, id); }
