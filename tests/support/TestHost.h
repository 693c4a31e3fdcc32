#pragma once
// The host over test backends for programs outside the test framework (fuzz targets,
// benchmarks): a course folder of its own with a "temp" folder, the real GTK window (a display
// is needed), a recording movie backend, a recording dialog backend, a desktop folder of its
// own, and a scripted audio device.
#include <memory>

#include "host/MainWindow.h"
#include "platform/ui/TApplication.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/RecordingMovieBackend.h"
#include "tests/support/ScriptedAudioDevice.h"
#include "tests/support/TempFolder.h"

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  TempFolder course;
  TempFolder home;
  RecordingMovieBackend* movie = nullptr;
  RecordingDialogs* dialogs = nullptr;
  std::shared_ptr<ScriptedDeviceScript> script = std::make_shared<ScriptedDeviceScript>();

 private:
  std::unique_ptr<TApplication> application_;
};
