/*
 * Plays real movies in the Ruffle backend inside a form and records what they send. The
 * constructor sets WebKit's folders, builds the application, form and control in that order, and
 * shows the form. Play then gives the control a movie, and the waiting methods run the main loop
 * so that its commands can arrive in the two lists.
 */
#include "tests/support/MovieHarness.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdlib>

#include "tests/support/FixedSystemQueries.h"
#include "tests/support/MainLoop.h"

MovieHarness::MovieHarness(RuffleOptions options, const std::string& dataHome) {
  const std::string data = dataHome.empty() ? home.Path() : dataHome;
  // The names are appended without a separator, so dataHome must end in a slash: "/tmp/x/" gives
  // "/tmp/x/data". Both variables are set before the web processes are prepared.
  setenv("XDG_DATA_HOME", (data + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (data + "cache").c_str(), 1);
  RuffleMovieBackend::PrepareWebProcesses();
  PlatformBackends backends;
  auto recording = std::make_unique<RecordingDialogs>();
  dialogs = recording.get();
  backends.Dialogs = std::move(recording);
  auto system = std::make_unique<FixedSystemQueries>();
  system->executablePath = course.Path() + "marune";  // boxes are captioned "marune"
  backends.System = std::move(system);
  backends.MakeMovie = [this, options] {
    auto real = std::make_unique<RuffleMovieBackend>(options);
    // Evaluate needs this pointer, which stays null until the control has asked for its backend.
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
    // Each command goes into both lists, so an index means the same command in either; the wide
    // one keeps the text before narrowing.
    commands.emplace_back(WideToAnsi(command), WideToAnsi(args));
    wideCommands.emplace_back(command, args);
  };
  form->Show();
}

MovieHarness::~MovieHarness() {
  // The application goes first, while the members its callbacks write to still exist; what remains
  // queued is handled after it.
  application.reset();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void MovieHarness::Play(const swf::Movie& movie, const std::string& name) {
  // Written first, so that the file is there when the control is given its path.
  movie.Write(course.Path() + name);
  flash->SetMovie(AnsiToWide(course.Path() + name));
}

bool MovieHarness::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  return RunMainLoopUntil(done, timeoutMs);
}

bool MovieHarness::WaitForCommands(size_t count, int timeoutMs) {
  if (RunUntil([&] { return commands.size() >= count; }, timeoutMs)) return true;
  // Lists what did arrive, with arguments cut to 80 characters. When nothing arrived, no failure
  // is added and the caller has only the false result.
  for (const auto& [command, args] : commands)
    ADD_FAILURE() << "received " << command << " (" << args.substr(0, 80) << ")";
  return false;
}

std::vector<std::string> MovieHarness::Arguments(const std::string& command) const {
  std::vector<std::string> found;
  for (const auto& [name, args] : commands)
    if (name == command) found.push_back(args);
  return found;
}

std::string MovieHarness::Evaluate(const std::string& body, int timeoutMs) {
  struct Outcome {
    bool done = false;
    std::string text;
  } outcome;
  // The call returns at once and the result comes through the main loop, so outcome must stay
  // alive until the callback has set done. A script error is turned into text there as well.
  webkit_web_view_call_async_javascript_function(
      WEBKIT_WEB_VIEW(backend->Widget()), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* outcome = static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, &error);
        if (value) {
          gchar* text = jsc_value_to_string(value);
          outcome->text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          outcome->text = std::string("error: ") + error->message;
          g_error_free(error);
        }
        outcome->done = true;
      },
      &outcome);
  if (!RunUntil([&] { return outcome.done; }, timeoutMs)) {
    // The callback still points at `outcome`: wait it out rather than leave it dangling.
    RunUntil([&] { return outcome.done; }, 24 * 3600 * 1000);
  }
  // A result that came after timeoutMs is returned like any other, so the caller cannot tell that
  // it was late.
  return outcome.text;
}
