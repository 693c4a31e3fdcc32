/*
 * Builds the application over test backends and keeps plain pointers to the dialog and movie
 * backends, which it does not own.
 */
#include "tests/support/TestHost.h"

#include "tests/support/FixedSystemQueries.h"
#include "tests/support/HostFixture.h"

TestHost::TestHost() {
  course.MakeFolder("temp");
  home.MakeFolder("Desktop");
  auto system = std::make_unique<FixedSystemQueries>();
  system->executablePath = course.Path() + "marune";
  system->windowsDirectory = home.Path() + "WINDOWS";
  system->userName = "anna";
  system->specialFolders[CSIDL_DESKTOPDIRECTORY] = home.Path() + "Desktop";
  auto boxes = std::make_unique<RecordingDialogs>();
  dialogs = boxes.get();
  PlatformBackends backends;
  backends.Dialogs = std::move(boxes);
  backends.System = std::move(system);
  // Runs whenever a movie backend is asked for, so movie points to the latest one made.
  backends.MakeMovie = [this] {
    auto backend = std::make_unique<RecordingMovieBackend>();
    movie = backend.get();
    return std::unique_ptr<MovieBackend>(std::move(backend));
  };
  backends.MakeAudioDevice = [this] { return std::make_unique<ScriptedAudioDevice>(script); };
  application_ = std::make_unique<TApplication>(std::move(backends));
  application_->Initialize();
  application_->CreateForm(Form1);
}

TestHost::~TestHost() {
  // The application goes first, while the folders and the script still exist: members are
  // destroyed only after this body. Clearing the globals lets another host start afresh.
  application_.reset();
  Form1 = nullptr;
  ResetUnitGlobals();
}
