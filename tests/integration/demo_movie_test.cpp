// The sample course's demo movie, used as a learner uses it: a copy of the course set up by the
// scripts' install step and started by its launcher, with its own converter, Ruffle, a private
// PulseAudio server, and real clicks on the movie's buttons. What the screen shows is read back
// from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"
#include "tests/support/CourseCopy.h"
#include "tests/support/HostProcess.h"
#include "tests/support/PrivatePulseAudio.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"

// Xlib last: its macro None clashes with GoogleTest.
#include <X11/Xutil.h>

#include "tests/support/X11Windows.h"

namespace {

constexpr char kTitle[] = "MaRuNe Chinese Level 1";
constexpr int kLong = 60000;

// The movie's stage and the places on it that the test looks at or clicks, in stage pixels.
constexpr int kStageWidth = 793, kStageHeight = 570;
struct StageRect {
  int x, y, width, height;
};
constexpr StageRect kWaveBox{320, 86, 453, 250};
constexpr StageRect kRecordingDot{22, 100, 12, 12};
constexpr StageRect kRecord{20, 60, 130, 28}, kStop{160, 60, 130, 28};
constexpr StageRect kDrawTheWave{160, 130, 130, 28}, kQuit{20, 410, 130, 28};

// The movie's stage inside the host's window: the player scales it to fit and centres it.
class Stage {
 public:
  Stage(Display* display, Window window) : display_(display) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left_, &top_, &child);
    scale_ =
        std::min(attributes.width / double(kStageWidth), attributes.height / double(kStageHeight));
    left_ += static_cast<int>((attributes.width - kStageWidth * scale_) / 2);
    top_ += static_cast<int>((attributes.height - kStageHeight * scale_) / 2);
  }
  int X(double stageX) const { return left_ + static_cast<int>(stageX * scale_); }
  int Y(double stageY) const { return top_ + static_cast<int>(stageY * scale_); }

  void Click(const StageRect& r) const {
    const std::string x = std::to_string(X(r.x + r.width / 2.0));
    const std::string y = std::to_string(Y(r.y + r.height / 2.0));
    EXPECT_EQ(RunProgram({"xdotool", "mousemove", x, y, "click", "1"}), 0);
  }
  // How many screen pixels near `colour` lie inside `r` and how many on the rest of the stage.
  std::pair<int, int> CountColour(unsigned colour, const StageRect& r) const {
    const int width = X(kStageWidth) - X(0), height = Y(kStageHeight) - Y(0);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), X(0), Y(0), width, height,
                              AllPlanes, ZPixmap);
    if (!image) return {-1, -1};
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!Near(XGetPixel(image, x, y), colour)) continue;
        const bool in = x + X(0) >= X(r.x) && x + X(0) < X(r.x + r.width) && y + Y(0) >= Y(r.y) &&
                        y + Y(0) < Y(r.y + r.height);
        ++(in ? inside : outside);
      }
    XDestroyImage(image);
    return {inside, outside};
  }

 private:
  static bool Near(unsigned long pixel, unsigned colour) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(pixel >> shift & 0xff) - int(colour >> shift & 0xff)) > 40) return false;
    return true;
  }

  Display* display_;
  int left_ = 0, top_ = 0;
  double scale_ = 1;
};

constexpr unsigned kWaveColour = 0x2060c0, kDotColour = 0xd02020, kBoxGround = 0xffffff;

class DemoMovie : public ::testing::Test {
 protected:
  DemoMovie() {
    installed_ = RunProgram({"bash", std::string(MARUNE_SOURCE_DIR) + "/scripts/install-course.sh",
                             MARUNE_BUILD_DIR, course.Path(), "--demo-movie"}) == 0;
    setenv("PULSE_SERVER", pulse.ServerAddress().c_str(), 1);
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  }
  ~DemoMovie() override {
    for (const char* name :
         {"PULSE_SERVER", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      unsetenv(name);
  }
  std::string Log() const { return course.Folder().Read("host.log"); }
  // Closes the first box that is not the main window with the Return key.
  bool CloseBox(Window mainWindow) {
    Window box = 0;
    x11.WaitUntil(
        [&] {
          for (Window w : x11.TopLevelWindows())
            if (w != mainWindow && x11.IsMapped(w) && !x11.Title(w).empty()) box = w;
          return box != 0;
        },
        kLong);
    if (box == 0) return false;
    XSetInputFocus(x11.display(), box, RevertToParent, CurrentTime);
    XSync(x11.display(), False);
    EXPECT_EQ(RunProgram({"xdotool", "key", "Return"}), 0);
    return x11.WaitUntil([&] { return !x11.IsMapped(box); }, kLong);
  }

  PrivatePulseAudio pulse;
  TempFolder home;
  X11Windows x11;
  CourseCopy course{MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE};
  bool installed_ = false;
};

}  // namespace

TEST_F(DemoMovie, RecordStopAndDrawTheWaveShowTheRecordingAndTheWaveInsideItsBox) {
  const std::string tone = home.Write("tone.wav", ToneWave({1, 16, 44100}, 1.5, 440, 0.5));
  ASSERT_TRUE(installed_) << "the install step failed";
  // The launcher puts the course's converter first on PATH and starts the host in its folder.
  HostProcess host(course.Path() + "start-course", "/", course.Path() + "host.log");
  const Window mainWindow = x11.WaitForWindow(kTitle, kLong);
  ASSERT_NE(mainWindow, 0u) << Log();
  const Stage stage(x11.display(), mainWindow);
  ASSERT_TRUE(
      x11.WaitUntil([&] { return stage.CountColour(kBoxGround, kWaveBox).first > 0; }, kLong))
      << "the lesson screen did not come\n"
      << Log();
  EXPECT_EQ(stage.CountColour(kDotColour, kRecordingDot).first, 0) << "before Record";

  // The player takes clicks a moment after its first picture: Record is pressed until the movie
  // shows the recording running.
  const auto recordingShown = [&] {
    return stage.CountColour(kDotColour, kRecordingDot).first > 50;
  };
  for (int attempt = 0; attempt < 20 && !recordingShown(); ++attempt) {
    stage.Click(kRecord);
    x11.WaitUntil(recordingShown, 3000);
  }
  ASSERT_TRUE(recordingShown()) << "no sign of a running recording\n" << Log();
  ASSERT_TRUE(x11.WaitUntil([&] { return pulse.SomethingRecords(); }, kLong)) << Log();
  ASSERT_EQ(RunProgram({"paplay", tone}), 0);

  stage.Click(kStop);
  ASSERT_TRUE(CloseBox(mainWindow)) << "no box after Stop\n" << Log();
  EXPECT_TRUE(std::filesystem::exists(course.Path() + "temp/lesson1.mp3"));
  EXPECT_TRUE(x11.WaitUntil([&] {
    return stage.CountColour(kDotColour, kRecordingDot).first == 0;
  })) << "the recording is still shown as running after Stop";

  stage.Click(kDrawTheWave);
  std::pair<int, int> wave;
  EXPECT_TRUE(x11.WaitUntil(
      [&] { return (wave = stage.CountColour(kWaveColour, kWaveBox)).first > 200; }, kLong))
      << "wave pixels in the box: " << wave.first;
  EXPECT_EQ(wave.second, 0) << "wave pixels outside the box";

  stage.Click(kQuit);
  EXPECT_EQ(host.Wait(kLong), 0) << Log();
}
