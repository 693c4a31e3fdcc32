// The real executable on a Wayland desktop: a headless wlroots compositor with Xwayland and the
// desktop's screenshot portal (tests/support/with-wayland.sh). The host is an X client of
// Xwayland there, so its window keeps its rules; Xwayland's root window cannot be read, so the
// score's picture comes from the portal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CourseCopy.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/swf/SwfMovie.h"

// Xlib last: its macro None clashes with GoogleTest and the SWF writer.
#include "tests/support/JpegFile.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/X11Windows.h"

namespace {

using swf::Actions;

constexpr char kTitle[] = "MaRuNe Chinese Level 1";
constexpr int kLong = 60000;
constexpr unsigned kStageColour = 0x3366cc;
// Where the wlroots backend of the portal leaves each screenshot.
constexpr char kPortalFile[] = "/tmp/out.png";

// Motif hints: with the "all" bit set, the bits named are the ones taken away.
bool Allows(unsigned long hint, unsigned long bit) {
  constexpr unsigned long kAll = 1ul;
  return (hint & kAll) ? !(hint & bit) : (hint & bit) != 0;
}
constexpr unsigned long kFunctionMaximize = 1ul << 4;
constexpr unsigned long kDecorationMaximize = 1ul << 6;

// Says "ready" from frame 21 on, waits for the test's gate file, then sends the score and says
// "scored" and quits. Its stage has the screen's shape, so that it fills the window.
swf::Movie ScoreMovie() {
  swf::Movie movie(8);
  movie.width = 640;
  movie.height = 360;
  movie.frameRate = 20;
  movie.backgroundColor = kStageColour;
  movie.AddFrame(Actions().Stop()).AddFrames(19);  // start-up's jump goes on to frame 21
  movie.AddFrame(Actions().FSCommand("openFile", "ready"));
  const auto poll = static_cast<uint16_t>(movie.FrameCount());
  movie.AddFrame(Actions()
                     .CallMethod(Actions().GetVariable("_root"), "loadVariables",
                                 {Actions().PushString("gate.txt")})
                     .Pop());
  movie.AddFrame(Actions().If(Actions().GetVariable("_root.gate").PushString("open").Equals().Not(),
                              Actions().GotoFrame(poll).Play()));
  movie.AddFrame(Actions()
                     .FSCommand("sendScore", "")
                     .FSCommand("openFile", "scored")
                     .FSCommand("exitExe", "")
                     .Stop());
  return movie;
}

class WaylandDesktop : public ::testing::Test {
 protected:
  WaylandDesktop() {
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
    home.Write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    home.MakeFolder("Desktop");
    programs.Add("xdg-open");
  }
  ~WaylandDesktop() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      unsetenv(name);
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> opened;
    for (const ProgramRun& run : programs.Runs("xdg-open"))
      for (const std::string& argument : run.arguments) opened.push_back(argument);
    return opened;
  }
  std::string Log() const { return course.Folder().Read("host.log"); }

  TempFolder home;
  FakePrograms programs;
  CourseCopy course{MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE};
  X11Windows x11;
};

}  // namespace

TEST_F(WaylandDesktop, TheWindowCoversTheWorkAreaOffersNoMaximiseAndClosesWithExitCodeZero) {
  ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "not on a Wayland desktop";
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  // Found on Xwayland's display: the host is an X client there, not a Wayland one.
  const Window window = x11.WaitForWindow(kTitle, kLong);
  ASSERT_NE(window, 0u) << Log();

  unsigned long functions = 0, decorations = 0;
  ASSERT_TRUE(x11.MotifHints(window, functions, decorations));
  EXPECT_FALSE(Allows(functions, kFunctionMaximize));
  EXPECT_FALSE(Allows(decorations, kDecorationMaximize));

  // The desktop has no panel: the work area is the whole output.
  int width = 0, height = 0;
  ScreenSize(width, height);
  ASSERT_TRUE(x11.WaitUntil([&] { return x11.Size(window) == std::make_pair(width, height); }))
      << x11.Size(window).first << "x" << x11.Size(window).second << " on " << width << "x"
      << height;

  x11.RequestClose(window);
  EXPECT_EQ(host.Wait(), 0) << Log();
}

TEST_F(WaylandDesktop, TheMoviesCommandsAreServedAndTheScoreShowsTheStage) {
  ScoreMovie().Write(course.Path() + "version.txt");
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1, kLong)) << Log();
  EXPECT_EQ(Opened()[0], course.Path() + "ready");
  course.Folder().Write("gate.txt", "gate=open");
  ASSERT_EQ(host.Wait(kLong), 0) << Log();

  // The mail's opener and "openFile" run side by side, so their order is not fixed.
  const std::string snapshot = home.Path() + "Desktop/score1.JPG";
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 3, kLong)) << Log();
  std::vector<std::string> rest = Opened();
  rest.erase(rest.begin());
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::string>{
                      course.Path() + "scored",
                      "mailto: ?Subject= &Body= &Attach=\"\"" + snapshot + "\"\""}));

  const JpegFile jpeg = ReadJpegFile(snapshot);
  ASSERT_TRUE(jpeg.valid) << Log();
  int width = 0, height = 0;
  ScreenSize(width, height);
  EXPECT_EQ(std::make_pair(jpeg.width, jpeg.height), std::make_pair(width, height));
  // The window fills the screen; the middle of it shows the stage.
  const Rgb stage{0x33, 0x66, 0xcc};
  constexpr int kTolerance = 16;
  for (int y = height / 4; y < 3 * height / 4; y += 8)
    for (int x = width / 4; x < 3 * width / 4; x += 8) {
      const Rgb got = jpeg.Pixel(x, y);
      ASSERT_NEAR(got.r, stage.r, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.g, stage.g, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.b, stage.b, kTolerance) << x << "," << y;
    }
  EXPECT_FALSE(std::filesystem::exists(kPortalFile)) << "the portal's own file was left";
}

// A desktop without a screenshot portal: the report fails as on a screen that cannot be read,
// with the box of language text 0, and neither a snapshot nor a mail is made.
TEST_F(WaylandDesktop, WithoutAPortalTheReportShowsLanguageText0AndSavesNothing) {
  ScoreMovie().Write(course.Path() + "version.txt");
  const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.Path() + "no-bus").c_str(), 1);
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
  const Window window = x11.WaitForWindow(kTitle, kLong);
  ASSERT_NE(window, 0u) << Log();
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1, kLong)) << Log();
  course.Folder().Write("gate.txt", "gate=open");

  // The report's failure box is a plain one, captioned with the program's title.
  Window box = 0;
  ASSERT_TRUE(x11.WaitUntil(
      [&] {
        for (Window w : x11.TopLevelWindows())
          if (w != window && x11.IsMapped(w) && x11.Title(w) == "marune") box = w;
        return box != 0;
      },
      kLong))
      << Log();
  EXPECT_FALSE(std::filesystem::exists(home.Path() + "Desktop/score1.JPG"));
  x11.RequestClose(box);
  ASSERT_EQ(host.Wait(kLong), 0) << Log();
  EXPECT_EQ(Opened(),
            (std::vector<std::string>{course.Path() + "ready", course.Path() + "scored"}));
}
