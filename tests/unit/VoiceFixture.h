#pragma once
// The host over a scripted audio device and a fake converter, run from its course folder, with
// one log that holds the device's calls, the converter's runs and what the test notes between.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakePrograms.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedAudioDevice.h"

class VoiceFixture : public HostFixture {
 protected:
  VoiceFixture();
  ~VoiceFixture() override;

  // The log: device calls ("Close", "Save <path>", ...), "Convert <arguments>" for each converter
  // run, and the test's own notes, in the order they happened.
  std::vector<std::string>& Log();
  void Note(const std::string& note);
  // Runs `work` inside the next pending-messages step (or the next turn of the main loop).
  void WhenMessagesRun(std::function<void()> work);
  // Runs the main loop until nothing is pending: delivers the notices posted so far.
  void DeliverNotices();
  // The box with language texts `text` and `caption` of the test course.
  static RecordedBox Box(int text, int caption, int flags);
  std::string RecordingPath(const std::string& name) const {
    return course.Path() + "temp/" + name + ".wav";
  }
  std::vector<std::string> MovieVariables() const;

  // Runs before each device call, with the call's name ("Open", "Save", ...).
  std::function<void(const std::string& call)> beforeDeviceCall;
  std::shared_ptr<ScriptedDeviceScript> script = std::make_shared<ScriptedDeviceScript>();
  FakePrograms programs;

 private:
  void SyncConverterRuns();
  size_t converterRunsSeen_ = 0;
  std::string oldFolder_;
};

inline constexpr const char* kConverter = "wavToMp3.exe";
