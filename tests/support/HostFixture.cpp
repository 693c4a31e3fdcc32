#include "tests/support/HostFixture.h"

#include <gtk/gtk.h>

#include <chrono>

#include "host/UnitGlobals.h"

void ResetUnitGlobals() {
  LanguageTexts.reset();
  CommonDoc.reset();
  UserDataPath.clear();
  LanguageId.clear();
  Delimiter.clear();
  AppPath.clear();
}

HostFixture::HostFixture()
    : systemOwned_(std::make_unique<FixedSystemQueries>()),
      dialogsOwned_(std::make_unique<RecordingDialogs>()) {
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
  backends.Dialogs = std::move(dialogsOwned_);
  backends.System = std::move(systemOwned_);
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
  if (!application) return;
  application.reset();
  Form1 = nullptr;
  ResetUnitGlobals();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void HostFixture::Command(const AnsiString& command, const AnsiString& args) {
  movie->Raise(AnsiToWide(command), AnsiToWide(args));
}

bool HostFixture::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(1000);
  }
  return true;
}
