/*
 * Builds a single log out of two sources: calls to the scripted audio device and runs of the fake
 * converter program. The device is wrapped so that, before each call is passed on, converter runs
 * not yet logged are added and the test's own hook is run. Reading the log or adding a note
 * catches up in the same way, which keeps the entries in order.
 */
#include "tests/unit/VoiceFixture.h"

#include <glib.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/MainLoop.h"

namespace {

// Each call first lets the fixture note what happened outside the device since the last one.
class ObservedDevice : public ScriptedAudioDevice {
 public:
  using Before = std::function<void(const std::string& call)>;
  // The script is shared with the fixture, so the calls stay readable there whatever becomes of
  // the device.
  ObservedDevice(std::shared_ptr<ScriptedDeviceScript> script, Before before)
      : ScriptedAudioDevice(std::move(script)), before_(std::move(before)) {}
  void Open(const AnsiString& path) override {
    // The hook comes before the base class call, so that earlier converter runs stand ahead of
    // this one; the other overrides keep the same order.
    before_("Open");
    ScriptedAudioDevice::Open(path);
  }
  void Close() override {
    before_("Close");
    ScriptedAudioDevice::Close();
  }
  int Play(Finished finished) override {
    before_("Play");
    return ScriptedAudioDevice::Play(finished);
  }
  int Record(Finished finished) override {
    before_("Record");
    return ScriptedAudioDevice::Record(finished);
  }
  int Stop() override {
    before_("Stop");
    return ScriptedAudioDevice::Stop();
  }
  int Save(const AnsiString& path) override {
    before_("Save");
    return ScriptedAudioDevice::Save(path);
  }
  int Mode() override {
    before_("Mode");
    return ScriptedAudioDevice::Mode();
  }

 private:
  Before before_;
};

}  // namespace

// The old working folder is stored before the body changes it, as the destructor has to restore
// it.
VoiceFixture::VoiceFixture() : oldFolder_(std::filesystem::current_path().string()) {
  course.MakeFolder("temp");
  programs.Add(kConverter);
  // The converter's relative paths rely on the host running in its course folder.
  std::filesystem::current_path(course.Path());
  // The device calls back into this fixture, so it must not be used after the fixture has gone.
  makeAudioDevice = [this] {
    return std::make_unique<ObservedDevice>(script, [this](const std::string& call) {
      // Runs are logged before the test's hook, so a note made in the hook comes after them.
      SyncConverterRuns();
      if (beforeDeviceCall) beforeDeviceCall(call);
    });
  };
}

VoiceFixture::~VoiceFixture() {
  // The host is stopped first, while the course folder is still the current one.
  StopHost();
  std::filesystem::current_path(oldFolder_);
}

void VoiceFixture::SyncConverterRuns() {
  const std::vector<ProgramRun> runs = programs.Runs(kConverter);
  // The counter outlives the call, so a run is logged once: with two seen and three recorded, just
  // the third is added.
  for (; converterRunsSeen_ < runs.size(); ++converterRunsSeen_) {
    std::string line = "Convert";
    for (const std::string& argument : runs[converterRunsSeen_].arguments) line += " " + argument;
    script->calls.push_back(line);
  }
}

std::vector<std::string>& VoiceFixture::Log() {
  SyncConverterRuns();
  return script->calls;
}

void VoiceFixture::Note(const std::string& note) { Log().push_back(note); }

void VoiceFixture::WhenMessagesRun(std::function<void()> work) { RunWhenIdle(std::move(work)); }

// Dispatching may post further notices, so the loop asks again after each turn; FALSE keeps a turn
// from blocking when nothing is ready.
void VoiceFixture::DeliverNotices() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

RecordedBox VoiceFixture::Box(int text, int caption, int flags) {
  return {"text " + std::to_string(text), "text " + std::to_string(caption), flags};
}

std::vector<std::string> VoiceFixture::MovieVariables() const {
  std::vector<std::string> set;
  for (const auto& [name, value] : movie->variables) set.push_back(name + "=" + value);
  return set;
}
