#include "tests/support/MovieHarness.h"

#include <glib.h>

#include <chrono>
#include <cstdlib>

MovieHarness::MovieHarness(RuffleOptions options) {
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  PlatformBackends backends;
  auto recording = std::make_unique<RecordingDialogs>();
  dialogs = recording.get();
  backends.Dialogs = std::move(recording);
  backends.MakeMovie = [this, options] {
    auto real = std::make_unique<RuffleMovieBackend>(options);
    backend = real.get();
    return std::unique_ptr<MovieBackend>(std::move(real));
  };
  application = std::make_unique<TApplication>(std::move(backends));
  application->Initialize();
  form = new TForm(application.get());
  form->Width = 640;
  form->Height = 480;
  flash = new TShockwaveFlash(form);
  flash->SetAlign(alClient);
  flash->OnFSCommand = [this](TObject*, const WideString& command, const WideString& args) {
    commands.emplace_back(WideToAnsi(command), WideToAnsi(args));
    wideCommands.emplace_back(command, args);
  };
  form->Show();
}

MovieHarness::~MovieHarness() {
  application.reset();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void MovieHarness::Play(const swf::Movie& movie, const std::string& name) {
  movie.Write(course.Path() + name);
  flash->SetMovie(AnsiToWide(course.Path() + name));
}

bool MovieHarness::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(1000);
  }
  return true;
}

bool MovieHarness::WaitForCommands(size_t count, int timeoutMs) {
  return RunUntil([&] { return commands.size() >= count; }, timeoutMs);
}

std::vector<std::string> MovieHarness::Arguments(const std::string& command) const {
  std::vector<std::string> found;
  for (const auto& [name, args] : commands)
    if (name == command) found.push_back(args);
  return found;
}
