#pragma once
// The real Flash player control in a window of the test's own: a TForm holding a
// TShockwaveFlash over the Ruffle backend, with every FSCommand of the movie recorded.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/flash/RuffleMovieBackend.h"
#include "platform/flash/TShockwaveFlash.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TForm.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "tools/swf/SwfMovie.h"

class MovieHarness {
 public:
  // WebKit keeps its data under `dataHome` when given, else in a folder of the harness's own.
  explicit MovieHarness(RuffleOptions options = {}, const std::string& dataHome = "");
  ~MovieHarness();

  // Writes the movie into the course folder under `name` and gives it to the control.
  void Play(const swf::Movie& movie, const std::string& name = "version.txt");
  // Runs the main loop until `done` holds or the time is up; returns whether it holds.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000);
  // Runs the main loop until at least `count` FSCommands have arrived.
  bool WaitForCommands(size_t count, int timeoutMs = 30000);
  // Runs `body` as an async function in the player page and returns its result as text, or
  // "error: ..." when it throws.
  std::string Evaluate(const std::string& body, int timeoutMs = 30000);
  // The commands received with `command` as their name, their arguments in order.
  std::vector<std::string> Arguments(const std::string& command) const;

  TempFolder course;                                          // the movie's folder
  TempFolder home;                                            // WebKit's data and cache folders
  std::vector<std::pair<std::string, std::string>> commands;  // (command, args), narrowed
  std::vector<std::pair<WideString, WideString>> wideCommands;
  RecordingDialogs* dialogs = nullptr;
  std::unique_ptr<TApplication> application;
  TForm* form = nullptr;
  TShockwaveFlash* flash = nullptr;
  RuffleMovieBackend* backend = nullptr;
};
