// The real executable in a copy of the sample course: its window, and closing it as a window
// manager would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/CourseCopy.h"
#include "tests/support/HostProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestMovies.h"
#include "tests/support/X11Windows.h"

namespace {
// Motif hints: with the "all" bit set, the bits named are the ones taken away.
bool Allows(unsigned long hint, unsigned long bit) {
  constexpr unsigned long kAll = 1ul;
  return (hint & kAll) ? !(hint & bit) : (hint & bit) != 0;
}
constexpr unsigned long kFunctionMaximize = 1ul << 4;
constexpr unsigned long kDecorationMaximize = 1ul << 6;
}  // namespace

TEST(Window, OffersNoMaximiseAndEndsWithExitCodeZeroWhenClosed) {
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  X11Windows x11;
  const Window window = x11.WaitForWindow("MaRuNe Chinese Level 1");
  ASSERT_NE(window, 0u) << course.Folder().Read("host.log");

  unsigned long functions = 0, decorations = 0;
  ASSERT_TRUE(x11.MotifHints(window, functions, decorations));
  EXPECT_FALSE(Allows(functions, kFunctionMaximize));
  EXPECT_FALSE(Allows(decorations, kDecorationMaximize));

  // Placed over the whole work area: without a panel, the whole 1280 by 1024 screen.
  ASSERT_TRUE(x11.WaitUntil([&] { return x11.Size(window) == std::make_pair(1280, 1024); }))
      << x11.Size(window).first << "x" << x11.Size(window).second;

  x11.RequestClose(window);
  EXPECT_EQ(host.Wait(), 0) << course.Folder().Read("host.log");
}

TEST(Window, AStartUpFailureIsShownAndTheProgramStillEndsWithExitCodeZero) {
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  const char* display = getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");  // the application object cannot start without one
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  const int exitCode = host.Wait();
  setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(course.Folder().Read("host.log").find("marune: Cannot open display"), std::string::npos)
      << course.Folder().Read("host.log");
}

// Nobody answers the box: the quit request ends its loop, then the main loop.
TEST(Window, ExitExeWhileStopMicsBoxIsOpenEndsTheProgramWithExitCodeZero) {
  TempFolder home;
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().Stop()).AddFrames(19);  // start-up's jump goes on to frame 21
  movie.AddFrame(
      swf::Actions().FSCommand("stopMic", "lesson1"));  // nothing recorded: its failure box
  movie.AddFrames(15);
  movie.AddFrame(swf::Actions().FSCommand("exitExe", "").Stop());
  movie.Write(course.Path() + "version.txt");
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  X11Windows x11;
  ASSERT_NE(x11.WaitForWindow("Recording", 60000), 0u) << course.Folder().Read("host.log");
  const auto boxShown = std::chrono::steady_clock::now();
  EXPECT_EQ(host.Wait(3000), 0) << course.Folder().Read("host.log");
  // The movie sends "exitExe" half a second after the box came.
  EXPECT_LT(std::chrono::steady_clock::now() - boxShown, std::chrono::milliseconds(1500));
}
