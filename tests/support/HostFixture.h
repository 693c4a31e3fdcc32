#pragma once
// The host over test backends: a course folder of the test's own, the real GTK window, a movie
// backend and a dialog backend that record, and system answers given by the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/MainWindow.h"
#include "platform/ui/TApplication.h"
#include "tests/support/FixedSystemQueries.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/RecordingMovieBackend.h"
#include "tests/support/TempFolder.h"

class HostFixture : public ::testing::Test {
 protected:
  HostFixture();
  ~HostFixture() override;

  // Creates the application and Form1 (which runs FormShow) with the backends set up so far.
  void StartHost();
  // Destroys the window and the application, as the end of the run does.
  void StopHost();
  // Raises one FSCommand of the movie, as the control's event dispatch does.
  void Command(const AnsiString& command, const AnsiString& args = "");
  // Runs the main loop until `done` holds or the time is up; returns whether it holds.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000);

  // AppPath: the executable's folder. It holds conf/common.xml, choosing "en", and
  // conf/language/en.xml, whose language text i is "text i".
  TempFolder course;
  TempFolder home;  // the user's own folders
  FixedSystemQueries* system = nullptr;
  RecordingDialogs* dialogs = nullptr;
  RecordingMovieBackend* movie = nullptr;
  std::function<std::unique_ptr<RecordingMovieBackend>()> makeMovie = [] {
    return std::make_unique<RecordingMovieBackend>();
  };
  std::function<std::unique_ptr<WaveAudioDevice>()> makeAudioDevice;
  // Set, it gives the boxes' backend in place of the recording one (`dialogs` is then null).
  std::function<std::unique_ptr<DialogBackend>()> makeDialogs;
  std::unique_ptr<TApplication> application;

 private:
  std::unique_ptr<FixedSystemQueries> systemOwned_;
  std::unique_ptr<RecordingDialogs> dialogsOwned_;
};

// Puts the unit's globals back to their values at program start.
void ResetUnitGlobals();
