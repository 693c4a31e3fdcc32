// The command bridge over arbitrary sequences of commands: any name, any argument (unpaired
// surrogates and zero characters included), commands served inside message boxes and inside the
// pending-messages step of another command, device failures and the ends of plays and records
// in between. After every command both waveform buffers are released, and after every input no
// file has appeared in the course outside its "temp" and "conf" folders.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/support/FakePrograms.h"
#include "tests/support/MainLoop.h"
#include "tests/support/TestHost.h"

namespace {

constexpr int kMaxSteps = 48;
const char16_t* const kNames[] = {u"mic",        u"stopMic",   u"playMicSound", u"changeLanguage",
                                  u"changeSkin", u"sendScore", u"exitExe",      u"openFile",
                                  u"drawWave"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// The test host with a course to serve: settings, texts, a document, and fake programs for the
// opener and the converter, which only note their runs.
struct Host {
  Host() {
    test.course.Write("conf/common.xml",
                      "<c><s><a value=\"x\"/><b value=\"en\"/><k value=\"blue\"/></s></c>");
    std::string texts;
    for (int i = 0; i < 10; ++i) texts += "<t value=\"text " + std::to_string(i) + "\"/>";
    test.course.Write("conf/language/en.xml", "<l><t>" + texts + "</t></l>");
    test.course.Write("docs/lesson1.html", "<p>lesson</p>");
    DispatchEvent([] { Form1->LoadCourseFiles(); });
    programs.Add("xdg-open");
    programs.Add("wavToMp3.exe");
  }

  TestHost test;
  FakePrograms programs;
};
Host* host = nullptr;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A length byte, then that many UTF-16 units of two bytes each.
  WideString Text() {
    const size_t length = Byte() % 64;
    WideString text;
    for (size_t i = 0; i < length && !Done(); ++i) {
      const uint8_t low = Byte();
      text += static_cast<char16_t>(low | Byte() << 8);
    }
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void RunStep(Input& input, int& steps);

// Later steps that run inside something else: the next message box, or the next time pending
// messages are handled.
void Defer(Input& input, int& steps, bool insideBox) {
  auto work = [&input, &steps] { RunStep(input, steps); };
  if (insideBox) {
    host->test.dialogs->whileOpen = [work](const RecordedBox&) { work(); };
    return;
  }
  RunWhenIdle(work);
}

void SetDevice(Input& input) {
  ScriptedDeviceScript& script = *host->test.script;
  const uint8_t what = input.Byte();
  const int code = input.Byte() % 4 == 0 ? 0 : 260 + input.Byte() % 50;
  switch (what % 8) {
    case 0:
      script.playError = code;
      break;
    case 1:
      script.recordError = code;
      break;
    case 2:
      script.stopError = code;
      break;
    case 3:
      script.saveError = code;
      break;
    case 4:
      script.openError = code ? "The device cannot open the file" : "";
      break;
    case 5:  // never "can eject": no wave-audio device can, and each notice would draw the next
      script.mode = input.Byte() % 8;
      break;
    case 6:
      script.modeReadings.push_back(input.Byte() % 8);
      break;
    default: {
      const WideString content = input.Text();
      script.savedContent = std::string(reinterpret_cast<const char*>(content.data()),
                                        content.size() * sizeof(char16_t));
    }
  }
}

void RunStep(Input& input, int& steps) {
  if (input.Done() || ++steps > kMaxSteps) return;
  const uint8_t op = input.Byte();
  switch (op % 16) {
    case 12:
      host->test.script->Finish();
      return;
    case 13:
      for (int i = 0; i < 8 && g_main_context_iteration(nullptr, FALSE); ++i) {
      }
      return;
    case 14:
      SetDevice(input);
      return;
    case 15:
      Defer(input, steps, op & 0x10);
      return;
    default: {
      const size_t which = input.Byte();
      const WideString name = which < 224 ? WideString(kNames[which % kNameCount]) : input.Text();
      const WideString args = input.Text();
      static int raising = 0;  // a command served inside "drawWave" finds its buffers in use
      ++raising;
      host->test.movie->Raise(name, args);
      if (--raising == 0) Check(Form1->WaveBuffer == nullptr && Form1->SampleBuffer == nullptr);
    }
  }
}

// Everything below the course's own folders and the desktop, which the host may write.
std::set<std::filesystem::path> FilesOutsideTheirPlaces() {
  std::set<std::filesystem::path> files;
  const std::filesystem::path course = host->test.course.Path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(course)) {
    const std::filesystem::path relative = entry.path().lexically_relative(course);
    const std::string top = relative.begin()->string();
    if (top == "temp" || top == "conf" || top == "docs") continue;
    files.insert(entry.path());
  }
  return files;
}

void EmptyFolder(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = new Host;
  std::atexit([] { delete host; });  // the run's folders go with it
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<std::filesystem::path> kBefore = FilesOutsideTheirPlaces();
  Form1->MediaPlayer1->Close();
  *host->test.script = ScriptedDeviceScript{};
  host->test.dialogs->boxes.clear();
  host->test.dialogs->whileOpen = nullptr;
  host->test.movie->variables.clear();
  host->test.movie->wideValues.clear();

  Input input(data, size);
  int steps = 0;
  while (!input.Done() && steps < kMaxSteps) RunStep(input, steps);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  Check(Form1->WaveBuffer == nullptr && Form1->SampleBuffer == nullptr);
  Check(FilesOutsideTheirPlaces() == kBefore);
  host->test.dialogs->whileOpen = nullptr;
  EmptyFolder(host->test.course.Path() + "temp");
  EmptyFolder(host->test.home.Path() + "Desktop");
  return 0;
}
