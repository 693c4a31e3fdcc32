#pragma once
// A wave-audio device whose every answer the test sets: modes, failures, and the end of a play
// or record on demand. It records each call in order.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors/Exceptions.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/media/WaveAudioDevice.h"

struct ScriptedDeviceScript {
  std::vector<std::string>
      calls;  // "Open <path>", "Close", "Play", "Record", "Stop", "Save <path>", "Mode"
  int mode = mpStopped;
  std::deque<int> modeReadings;  // when not empty, Mode() answers these first, one per reading
  std::string openError;         // when set, Open raises EMCIDeviceError with it
  int playError = 0, recordError = 0, stopError = 0, saveError = 0;
  bool canEject = false;
  std::string savedContent;           // what Save writes into the file, when not empty
  WaveAudioDevice::Finished running;  // the play or record that is under way

  // Ends the play or record that is under way, as the device does at the end of a recording.
  void Finish() {
    auto finished = std::move(running);
    running = nullptr;
    mode = mpStopped;
    if (finished) finished();
  }
  size_t Count(const std::string& call) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == call || c.rfind(call + " ", 0) == 0;
    return n;
  }
};

class ScriptedAudioDevice : public WaveAudioDevice {
 public:
  explicit ScriptedAudioDevice(std::shared_ptr<ScriptedDeviceScript> script)
      : script_(std::move(script)) {}

  void Open(const AnsiString& path) override {
    script_->calls.push_back("Open " + path);
    if (!script_->openError.empty()) throw EMCIDeviceError(script_->openError);
    script_->mode = mpStopped;
  }
  void Close() override {
    script_->calls.push_back("Close");
    script_->running = nullptr;
    script_->mode = mpNotReady;
  }
  int Play(Finished finished) override {
    return Start("Play", mpPlaying, script_->playError, finished);
  }
  int Record(Finished finished) override {
    return Start("Record", mpRecording, script_->recordError, finished);
  }
  int Stop() override {
    script_->calls.push_back("Stop");
    script_->running = nullptr;
    if (script_->stopError == 0) script_->mode = mpStopped;
    return script_->stopError;
  }
  int Save(const AnsiString& path) override;
  int Mode() override {
    script_->calls.push_back("Mode");
    if (script_->modeReadings.empty()) return script_->mode;
    const int reading = script_->modeReadings.front();
    script_->modeReadings.pop_front();
    return reading;
  }
  bool CanEject() override { return script_->canEject; }

 private:
  int Start(const char* call, int mode, int error, Finished finished) {
    script_->calls.push_back(call);
    if (error != 0) return error;
    script_->running = std::move(finished);
    script_->mode = mode;
    return 0;
  }

  std::shared_ptr<ScriptedDeviceScript> script_;
};
