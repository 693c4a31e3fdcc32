#include "tests/unit/VoiceFixture.h"

#include <glib.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Each call first lets the fixture note what happened outside the device since the last one.
class ObservedDevice : public ScriptedAudioDevice {
 public:
  ObservedDevice(std::shared_ptr<ScriptedDeviceScript> script, std::function<void()> before)
      : ScriptedAudioDevice(std::move(script)), before_(std::move(before)) {}
  void Open(const AnsiString& path) override { before_(), ScriptedAudioDevice::Open(path); }
  void Close() override { before_(), ScriptedAudioDevice::Close(); }
  int Play(Finished finished) override { return before_(), ScriptedAudioDevice::Play(finished); }
  int Record(Finished f) override { return before_(), ScriptedAudioDevice::Record(f); }
  int Stop() override { return before_(), ScriptedAudioDevice::Stop(); }
  int Save(const AnsiString& path) override { return before_(), ScriptedAudioDevice::Save(path); }
  int Mode() override { return before_(), ScriptedAudioDevice::Mode(); }

 private:
  std::function<void()> before_;
};

}  // namespace

VoiceFixture::VoiceFixture() : oldFolder_(std::filesystem::current_path().string()) {
  course.MakeFolder("temp");
  programs.Add(kConverter);
  // The converter's relative paths rely on the host running in its course folder.
  std::filesystem::current_path(course.Path());
  makeAudioDevice = [this] {
    return std::make_unique<ObservedDevice>(script, [this] { SyncConverterRuns(); });
  };
}

VoiceFixture::~VoiceFixture() {
  StopHost();
  std::filesystem::current_path(oldFolder_);
}

void VoiceFixture::SyncConverterRuns() {
  const std::vector<ProgramRun> runs = programs.Runs(kConverter);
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

void VoiceFixture::WhenMessagesRun(std::function<void()> work) {
  auto* posted = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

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
