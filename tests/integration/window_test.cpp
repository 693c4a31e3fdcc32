// The real executable in a copy of the sample course: its window, and closing it as a window
// manager would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "host/MainWindow.h"
#include "platform/ui/TApplication.h"
#include "tests/support/CourseCopy.h"
#include "tests/support/FixedSystemQueries.h"
#include "tests/support/HostFixture.h"
#include "tests/support/HostProcess.h"
#include "tests/support/MainLoop.h"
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

// WebKit's folders in `home`; a movie whose frame 1 stops, so that start-up's jump goes on to
// frame 21, which sends `command`.
swf::Movie FromFrame21(const TempFolder& home, const char* command, const char* args) {
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().Stop()).AddFrames(19);
  movie.AddFrame(swf::Actions().FSCommand(command, args));
  return movie;
}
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

  // With no window manager there is no frame: the client area is the work area, here the whole
  // 1280 by 1024 screen.
  const ScreenRect screen{0, 0, 1280, 1024};
  ASSERT_EQ(x11.WorkArea(), screen);
  ASSERT_TRUE(x11.WaitUntil([&] { return x11.ClientRect(window) == screen; }))
      << ToString(x11.ClientRect(window));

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
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  swf::Movie movie = FromFrame21(home, "stopMic", "lesson1");  // nothing recorded: its failure box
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

// The host in this process on its desktop backends, its course a copy of the sample course: a
// movie that stands still on frame 22 leaves the window nothing to paint.
TEST(Window, AStoppedMovieRunsThePaintHandlerOnlyAHandfulOfTimesInTwoSeconds) {
  TempFolder home;
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  swf::Movie movie = FromFrame21(home, "stopped", "");  // a command the host ignores
  movie.AddFrame(swf::Actions().Stop());
  movie.Write(course.Path() + "version.txt");

  PlatformBackends backends = MakeDesktopBackends();
  auto system = std::make_unique<FixedSystemQueries>();
  system->executablePath = course.Executable();
  backends.System = std::move(system);
  backends.Dialogs = std::make_unique<RecordingDialogs>();
  auto application = std::make_unique<TApplication>(std::move(backends));
  application->Initialize();
  application->CreateForm(Form1);
  bool stopped = false;
  int paints = 0;
  TShockwaveFlash::TFSCommandEvent serve = Form1->ShockwaveFlash1->OnFSCommand;
  Form1->ShockwaveFlash1->OnFSCommand = [&](TObject* sender, const WideString& command,
                                            const WideString& args) {
    stopped = stopped || command == u"stopped";
    serve(sender, command, args);
  };
  TForm::TNotifyEvent paint = Form1->OnPaint;
  Form1->OnPaint = [&](TObject* sender) {
    ++paints;
    paint(sender);
  };

  EXPECT_TRUE(RunMainLoopUntil([&] { return stopped; }, 60000));
  RunMainLoopFor(1000);  // the last frame's own paints
  const int paintsBefore = paints;
  RunMainLoopFor(2000);
  EXPECT_LE(paints - paintsBefore, 5);
  EXPECT_GT(paintsBefore, 0);  // the counted handler is the one that paints

  application.reset();
  Form1 = nullptr;
  ResetUnitGlobals();
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}
