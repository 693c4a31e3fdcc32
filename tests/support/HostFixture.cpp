/*
 * Builds a course folder and recording backends, then runs the host's real application on them.
 * The constructor prepares files and system answers, StartHost hands the backends to the
 * application, and StopHost takes everything down again. The raw pointers system, dialogs and
 * movie let a test reach backends that the application owns by then.
 */
#include "tests/support/HostFixture.h"

#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "host/UnitGlobals.h"
#include "tests/support/MainLoop.h"

void ResetUnitGlobals() {
  LanguageTexts.reset();
  CommonDoc.reset();
  UserDataPath.clear();
  LanguageId.clear();
  Delimiter.clear();
  AppPath.clear();
}

namespace {

// A complete course: the settings choose "en", whose language text i is "text i".
void WriteCourseFiles(const TempFolder& course) {
  course.Write("conf/common.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<course>\n  <settings>\n    <course value=\"Test course\"/>\n"
               "    <language value=\"en\"/>\n    <skin value=\"blue\"/>\n  </settings>\n"
               "</course>\n");
  std::string texts;
  // Gives ten entries, "text 0" to "text 9", so a test can tell from a text which index was looked
  // up.
  for (int i = 0; i < 10; ++i) texts += "    <text value=\"text " + std::to_string(i) + "\"/>\n";
  course.Write("conf/language/en.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n  <texts>\n" + texts +
                   "  </texts>\n</language>\n");
}

}  // namespace

HostFixture::HostFixture()
    : systemOwned_(std::make_unique<FixedSystemQueries>()),
      dialogsOwned_(std::make_unique<RecordingDialogs>()) {
  WriteCourseFiles(course);
  system = systemOwned_.get();
  dialogs = dialogsOwned_.get();
  system->executablePath = course.Path() + "marune";
  system->windowsDirectory = home.Path() + "WINDOWS";
  system->userName = "anna";
  system->specialFolders[16] = home.Path() + "Desktop";
}

HostFixture::~HostFixture() { StopHost(); }

void HostFixture::StartHost() {
  PlatformBackends backends;
  if (makeDialogs) {
    backends.Dialogs = makeDialogs();
    dialogs = nullptr;
  } else {
    backends.Dialogs = std::move(dialogsOwned_);
  }
  // Both owned backends are moved away by now, so one fixture can start the host once.
  backends.System = std::move(systemOwned_);
  // The movie pointer is filled when the host asks for a movie; until then it is null and Command
  // must not be called.
  backends.MakeMovie = [this] {
    std::unique_ptr<RecordingMovieBackend> backend = makeMovie();
    movie = backend.get();
    return std::unique_ptr<MovieBackend>(std::move(backend));
  };
  backends.MakeAudioDevice = makeAudioDevice;
  application = std::make_unique<TApplication>(std::move(backends));
  application->Initialize();
  application->CreateForm(Form1);
}

void HostFixture::StopHost() {
  // A test may stop the host itself; the destructor's second call then ends here.
  if (!application) return;
  application.reset();
  Form1 = nullptr;
  // The globals are cleared after the application is gone, and events still queued are then
  // handled, so that neither reaches the next test.
  ResetUnitGlobals();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void HostFixture::Command(const AnsiString& command, const AnsiString& args) {
  movie->Raise(AnsiToWide(command), AnsiToWide(args));
}

bool HostFixture::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  return RunMainLoopUntil(done, timeoutMs);
}
