// The start-up step, the language texts and the change commands over arbitrary file bytes. The
// first byte chooses which file the rest becomes; a saved settings file must read back with the
// values that were in memory. Inputs need room for entity declarations and the references that
// blow them up: scripts/fuzz.sh runs it with -max_len=262144.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/LanguageTexts.h"
#include "host/MainWindow.h"
#include "host/UnitGlobals.h"
#include "platform/ui/TApplication.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/FixedSystemQueries.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/RecordingMovieBackend.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint8_t kFuzzSettings = 1;
constexpr uint8_t kFuzzLanguage = 2;
constexpr uint8_t kChangeSettings = 4;
constexpr const char* kSettings = "<c><s><a value=\"x\"/><b value=\"f\"/><k value=\"s\"/></s></c>";
constexpr const char* kLanguage = "<l><t><e value=\"0\"/><e/><e value=\"\"/></t></l>";

struct Host {
  TempFolder course;
  TempFolder home;
  RecordingDialogs* dialogs = nullptr;
  std::unique_ptr<TApplication> application;
};
Host* host = nullptr;

void StartHost() {
  host = new Host;
  auto system = std::make_unique<FixedSystemQueries>();
  system->executablePath = host->course.Path() + "marune";
  system->windowsDirectory = host->home.Path() + "WINDOWS";
  system->userName = "fuzz";
  auto dialogs = std::make_unique<RecordingDialogs>();
  host->dialogs = dialogs.get();
  PlatformBackends backends;
  backends.Dialogs = std::move(dialogs);
  backends.System = std::move(system);
  backends.MakeMovie = [] { return std::make_unique<RecordingMovieBackend>(); };
  host->application = std::make_unique<TApplication>(std::move(backends));
  host->application->Initialize();
  host->application->CreateForm(Form1);
}

// Every value of the settings group, or the reason there is none.
std::string GroupValues(const IXMLDocumentPtr& doc) {
  std::string values;
  try {
    const IXMLNodeListPtr group = doc->DocumentElement()->ChildNodes()->Get(0)->ChildNodes();
    for (int i = 0; i < group->Count(); ++i) {
      const OleVariant value = group->Get(i)->GetAttribute("value");
      values += value.IsNull() ? "(null)" : "[" + value.AsString() + "]";
    }
  } catch (const Exception& e) {
    values = e.Message;
  }
  return values;
}

void ChangeSettings() {
  DispatchEvent([] { Form1->ChangeLanguage("g\xE4\xB8\xAD"); });
  DispatchEvent([] { Form1->ChangeSkin("t&<\""); });
  if (!CommonDoc) return;
  for (const RecordedBox& box : host->dialogs->boxes) {
    if (box.text.rfind("Cannot save file", 0) == 0) return;  // said so; the old file stays
  }
  // A save that went through must have written what is in memory, readably.
  IXMLDocumentPtr saved;
  try {
    saved = LoadXMLDocument(host->course.Path() + "conf/common.xml");
  } catch (const Exception& e) {
    std::fprintf(stderr, "the saved settings do not read back: %s\n", e.Message.c_str());
    std::abort();
  }
  if (GroupValues(saved) != GroupValues(CommonDoc)) {
    std::fprintf(stderr, "the saved settings differ: %s\n", GroupValues(saved).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = (mode & kFuzzSettings) && (mode & kFuzzLanguage) ? bytes.size() / 2 : 0;
  host->course.Write("conf/common.xml", mode & kFuzzSettings ? bytes.substr(split) : kSettings);
  host->course.Write("conf/language/f.xml", mode & kFuzzLanguage
                                                ? bytes.substr(0, split ? split : bytes.size())
                                                : kLanguage);
  CommonDoc.reset();
  LanguageTexts.reset();
  LanguageId.clear();
  host->dialogs->boxes.clear();

  DispatchEvent([] { Form1->LoadCourseFiles(); });
  for (int i = -1; i <= 10; ++i) {
    try {
      LanguageText(i);
    } catch (const Exception&) {
    }
  }
  if (mode & kChangeSettings) ChangeSettings();
  return 0;
}
