// A learner's whole lesson through the real executable, the real Ruffle view and the product's
// sound device on a private PulseAudio server.
//
// The lesson movie talks to the test through two channels that the host itself provides:
//  - movie -> test: "openFile" with an argument that says what the movie saw; the host hands
//    the course folder + that text to xdg-open, a fake one that records it;
//  - test -> movie: "gate" files that the test writes into the course folder and the movie polls
//    for with loadVariables (the host's movie scheme serves the movie's folder), so the movie
//    waits for the test wherever the test has work to do (a tone to play, a box to close).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"
#include "tests/support/CourseCopy.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostProcess.h"
#include "tests/support/PrivatePulseAudio.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"
#include "tools/swf/SwfMovie.h"
#include "voice/WaveHeader.h"

// Xlib last: its macro None clashes with GoogleTest and the SWF writer.
#include <X11/Xutil.h>

#include "tests/support/JpegFile.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/X11Windows.h"

namespace {

using swf::Actions;
using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "MaRuNe Chinese Level 1";  // the window's, and text 0 of en.xml
constexpr int kLong = 60000;

Actions Text(const std::string& text) { return Actions().PushString(text); }
Actions Var(const std::string& path) { return Actions().GetVariable(path); }
Actions Is(const Actions& value, const std::string& text) {
  return Actions().Append(value).PushString(text).Equals();
}

// A movie written as steps: each frame's actions, and waits that loop over two frames (poll,
// then test) until their condition holds.
class LessonMovie {
 public:
  LessonMovie() {
    movie_.frameRate = 20;
    movie_.AddTextField({.name = "langText"});
    movie_.AddFrame(Actions().Stop()).AddFrames(19);  // start-up's jump goes on to frame 21
  }
  LessonMovie& Do(const Actions& actions) {
    movie_.AddFrame(actions);
    return *this;
  }
  // Checks every `everyFrames` frames, after running `poll`.
  LessonMovie& WaitUntil(const Actions& condition, const Actions& poll = Actions(),
                         int everyFrames = 1) {
    const auto pollFrame = static_cast<uint16_t>(movie_.FrameCount());
    movie_.AddFrame(poll).AddFrames(everyFrames - 1);
    movie_.AddFrame(
        Actions().If(Actions().Append(condition).Not(), Actions().GotoFrame(pollFrame).Play()));
    return *this;
  }
  // Waits for the test to write gate file n.
  LessonMovie& WaitForGate(int n) {
    const std::string file = "gate" + std::to_string(n) + ".txt";
    return WaitUntil(Is(Var("_root.gate"), std::to_string(n)),
                     Actions().CallMethod(Var("_root"), "loadVariables", {Text(file)}).Pop());
  }
  // Tells the test `label` followed by the value that `value` leaves.
  static Actions Echo(const std::string& label, const Actions& value) {
    return Actions().FSCommand("openFile", Text("echo/" + label + " ").Append(value).Add());
  }
  const swf::Movie& Movie() const { return movie_; }

 private:
  swf::Movie movie_{8};
};

swf::Movie LessonMovieFile() {
  const Actions notice =
      Var("_root.onUseMidi").PushString(" ").Add().Append(Var("_root.langText.text")).Add();
  LessonMovie lesson;
  lesson.Do(Actions().FSCommand("mic", "lesson1"))
      .WaitForGate(1)  // the tone has been played into the sink
      .Do(Actions().FSCommand("stopMic", "lesson1"))
      .WaitForGate(2)  // its box has been closed
      .Do(Actions()
              .SetVariable("_root.onUseMidi", "")
              .SetVariable("_root.langText.text", "")
              .FSCommand("playMicSound", "lesson1"))
      .WaitUntil(Is(notice, "false false"))
      .Do(LessonMovie::Echo("played", notice).FSCommand("drawWave", "lesson1"))
      .WaitUntil(Actions().Append(Var("_root.wavePoint")).PushUndefined().Equals().Not())
      .Do(LessonMovie::Echo("wave", Var("_root.wavePoint"))
              .FSCommand("changeLanguage", " zh ")
              .FSCommand("changeSkin", "green")
              .FSCommand("openFile", "docs/lesson1.html")
              .FSCommand("sendScore", ""))
      .WaitForGate(3)  // the snapshot has been compared with the screen
      .Do(Actions().FSCommand("exitExe", "").Stop());
  return lesson.Movie();
}

// The points that "drawWave" gives for a file: "-" + (256 - byte k) of the file, one point for
// every 10,000 bytes of data announced by its header.
std::string ExpectedPoints(const std::string& file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const int32_t dataSize = ReadInt32(bytes, kDataSizeOffset);
  std::string points;
  for (int32_t k = 0; k * 10000 < dataSize; ++k) points += "-" + std::to_string(256 - bytes[k]);
  return points;
}

// The mean difference, over every pixel and channel, between the JPEG and the screen now.
double MeanDifferenceFromScreen(Display* display, const JpegFile& jpeg) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, jpeg.width, jpeg.height,
                            AllPlanes, ZPixmap);
  if (!image) return 1e9;
  double total = 0;
  for (int y = 0; y < jpeg.height; ++y)
    for (int x = 0; x < jpeg.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const Rgb want{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                     static_cast<uint8_t>(p)};
      const Rgb got = jpeg.Pixel(x, y);
      total += std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b);
    }
  XDestroyImage(image);
  return total / (3.0 * jpeg.width * jpeg.height);
}

class Lesson : public ::testing::Test {
 protected:
  Lesson() {
    setenv("PULSE_SERVER", pulse.ServerAddress().c_str(), 1);
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
    // A fresh account: the desktop folder that the user directories name does not exist yet.
    home.Write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    programs.Add("xdg-open");
    programs.Add("wavToMp3.exe", "echo converter-out; echo converter-err >&2");
    LessonMovieFile().Write(course.Path() + "version.txt");
  }
  ~Lesson() override {
    for (const char* name :
         {"PULSE_SERVER", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      unsetenv(name);
  }

  void OpenGate(int n) {
    course.Folder().Write("gate" + std::to_string(n) + ".txt", "gate=" + std::to_string(n));
  }
  // What xdg-open was handed on its run `n` (counted from 1), once it has run that often.
  std::string Opened(size_t n) {
    if (!programs.WaitForRuns("xdg-open", n, kLong)) return "(xdg-open ran fewer times)";
    const std::vector<std::string> arguments = programs.Runs("xdg-open")[n - 1].arguments;
    if (arguments.size() == 1) return arguments[0];
    std::string all = "(" + std::to_string(arguments.size()) + " arguments:";
    for (const std::string& a : arguments) all += " [" + a + "]";
    return all + ")";
  }
  // Finds the message box by its caption, closes it with the Return key and waits until it is
  // gone; its window, or 0 when none came.
  Window CloseBox(Window mainWindow, const std::string& caption) {
    Window box = 0;
    x11.WaitUntil(
        [&] {
          for (Window w : x11.TopLevelWindows())
            if (w != mainWindow && x11.IsMapped(w) && x11.Title(w) == caption) box = w;
          return box != 0;
        },
        kLong);
    if (box == 0) return 0;
    PressReturn(box);
    EXPECT_TRUE(x11.WaitUntil([&] { return !x11.IsMapped(box); }, kLong))
        << "the box stayed open after Return";
    return box;
  }
  // A real key press (XTEST, through xdotool) in the box, given the input focus as a window
  // manager would give it.
  void PressReturn(Window box) {
    XSetInputFocus(x11.display(), box, RevertToParent, CurrentTime);
    XSync(x11.display(), False);
    EXPECT_EQ(RunProgram({"xdotool", "key", "Return"}), 0);
  }
  std::string Log() const { return course.Folder().Read("host.log"); }

  PrivatePulseAudio pulse;
  TempFolder home;
  FakePrograms programs;
  X11Windows x11;
  CourseCopy course{MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE};
};

}  // namespace

TEST_F(Lesson, ALearnersLessonFromRecordingToScoreReportAndExit) {
  const WaveFormat format{1, 16, 44100};
  const std::string tone = home.Write("tone.wav", ToneWave(format, 1.5, 440, 0.5));
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  const Window mainWindow = x11.WaitForWindow(kTitle, kLong);
  ASSERT_NE(mainWindow, 0u) << Log();

  // "mic": the header is written, then the capture starts; a tone goes into the null sink.
  ASSERT_TRUE(x11.WaitUntil([&] { return pulse.SomethingRecords(); }, kLong)) << Log();
  ASSERT_EQ(RunProgram({"paplay", tone}), 0);
  OpenGate(1);

  // "stopMic": saved, converted by the course's converter in the course folder, and confirmed.
  ASSERT_TRUE(programs.WaitForRuns("wavToMp3.exe", 1, kLong)) << Log();
  const ProgramRun conversion = programs.Runs("wavToMp3.exe")[0];
  EXPECT_EQ(conversion.arguments,
            (std::vector<std::string>{"-b", "128", "temp/lesson1.wav", "temp/lesson1.mp3"}));
  EXPECT_EQ(std::filesystem::path(conversion.currentFolder),
            std::filesystem::path(course.Path()).parent_path());
  ASSERT_NE(CloseBox(mainWindow, kTitle), 0u) << "no box captioned \"" << kTitle << "\"\n" << Log();
  EXPECT_EQ(home.Read("cache/marune/wavToMp3.log"), "converter-out\nconverter-err\n");
  EXPECT_EQ(Log().find("converter-"), std::string::npos) << "the converter's output\n" << Log();
  const std::string wave = course.Folder().Read("temp/lesson1.wav");
  ASSERT_GT(wave.size(), 44u + format.BytesPerSecond()) << "at least the tone's length\n" << Log();
  const WaveHeaderBytes empty = MakeWaveHeader(1, 16, 44100);
  const std::string fixed(empty.begin(), empty.end());
  EXPECT_EQ(wave.substr(0, 4), fixed.substr(0, 4));
  EXPECT_EQ(wave.substr(8, 32), fixed.substr(8, 32)) << "the format that \"mic\" wrote";
  const auto* bytes = reinterpret_cast<const unsigned char*>(wave.data());
  EXPECT_EQ(ReadInt32(bytes, 4), static_cast<int32_t>(wave.size() - 8));
  EXPECT_EQ(ReadInt32(bytes, kDataSizeOffset), static_cast<int32_t>(wave.size() - 44));
  const SavedWave saved = ReadSavedWave(course.Path() + "temp/lesson1.wav");
  EXPECT_NEAR(LoudestRms(saved.Samples(), format.rate / 4), 0.5 / std::sqrt(2.0), 0.06);

  // "playMicSound": both variables become "false" only when the playback has ended.
  const auto played = Clock::now();
  OpenGate(2);
  EXPECT_EQ(Opened(1), course.Path() + "echo/played false false") << Log();
  const double seconds = std::chrono::duration<double>(Clock::now() - played).count();
  const double recorded = (wave.size() - 44.0) / format.BytesPerSecond();
  EXPECT_GT(seconds, 0.8 * recorded) << "the notice came before the recording had played";

  // One frame then asks for "drawWave"'s echo, "changeLanguage", "changeSkin", "openFile" and
  // "sendScore"; the openers run side by side, so their order is not fixed.
  const std::string snapshot = home.Path() + "Bureau/score1.JPG";
  Opened(4);
  std::vector<std::string> opened;
  for (const ProgramRun& run : programs.Runs("xdg-open"))
    if (run.arguments.size() == 1) opened.push_back(run.arguments[0]);
  ASSERT_EQ(opened.size(), 4u);
  std::vector<std::string> rest(opened.begin() + 1, opened.end());
  std::sort(rest.begin(), rest.end());
  std::vector<std::string> expected = {
      course.Path() + "echo/wave " + ExpectedPoints(wave),  // the points reach the movie whole
      course.Path() + "docs/lesson1.html",                  // the document in the course folder
      "mailto: ?Subject= &Body= &Attach=\"\"" + snapshot + "\"\"",  // the snapshot's mail
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rest, expected);

  // The language and the skin are stored in their positions, the rest kept.
  const std::string settings = course.Folder().Read("conf/common.xml");
  EXPECT_NE(settings.find("<course value=\"MaRuNe Chinese Level 1\"/><language value=\"zh\"/>"
                          "<skin value=\"green\"/>"),
            std::string::npos)
      << settings;

  // The snapshot on the desktop is the screen.
  const JpegFile jpeg = ReadJpegFile(snapshot);
  ASSERT_TRUE(jpeg.valid);
  int width = 0, height = 0;
  ScreenSize(width, height);
  EXPECT_EQ(std::make_pair(jpeg.width, jpeg.height), std::make_pair(width, height));
  EXPECT_LT(MeanDifferenceFromScreen(x11.display(), jpeg), 6.0);
  OpenGate(3);

  // "exitExe": the program ends normally, having shown no other box.
  EXPECT_EQ(host.Wait(kLong), 0) << Log();
  EXPECT_EQ(programs.Runs("xdg-open").size(), 4u);
}
