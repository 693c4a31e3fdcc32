// The real executable under a real window manager (openbox, started by the test's display): the
// whole window, frame included, lies on the work area and fills it, also when the work area
// changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/CourseCopy.h"
#include "tests/support/HostProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/X11Windows.h"

namespace {
constexpr int kPanelHeight = 60;
}  // namespace

TEST(WindowManager, TheWindowWithItsFrameFillsTheWorkAreaAndFollowsItWhenAPanelComesAndGoes) {
  TempFolder home;
  // Set before the host starts, so that it inherits them.
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  X11Windows x11;
  const Window window = x11.WaitForWindow("MaRuNe Chinese Level 1", 60000);
  ASSERT_NE(window, 0u) << course.Folder().Read("host.log");
  ASSERT_TRUE(x11.WaitUntil([&] { return !x11.FrameExtents(window).empty(); }))
      << "the window manager gives the window no frame";
  // The work area without a panel, against which the later heights are measured.
  const ScreenRect screen = x11.WorkArea();

  // Reads both rectangles anew on each call, so it follows the work area as the panel comes and
  // goes.
  const auto fillsWorkArea = [&] { return x11.OuterRect(window) == x11.WorkArea(); };
  EXPECT_TRUE(x11.WaitUntil(fillsWorkArea))
      << ToString(x11.OuterRect(window)) << " on the work area " << ToString(x11.WorkArea());
  // The extents run left, right, top, bottom: with 20 above and 5 below, a work area 1000 high
  // leaves a client area 975 high.
  EXPECT_EQ(x11.ClientRect(window).height,
            screen.height - x11.FrameExtents(window)[2] - x11.FrameExtents(window)[3]);

  const Window panel = x11.AddBottomPanel(kPanelHeight);
  // Waits for the smaller work area first: until then the window still fills the old one, and the
  // next check would pass without any move.
  ASSERT_TRUE(x11.WaitUntil([&] { return x11.WorkArea().height == screen.height - kPanelHeight; }))
      << ToString(x11.WorkArea());
  EXPECT_TRUE(x11.WaitUntil(fillsWorkArea))
      << ToString(x11.OuterRect(window)) << " on the work area " << ToString(x11.WorkArea());

  x11.DestroyWindow(panel);
  // Again the work area first, or the window's reduced size would still match it.
  ASSERT_TRUE(x11.WaitUntil([&] { return x11.WorkArea() == screen; }))
      << ToString(x11.WorkArea()) << " instead of " << ToString(screen);
  EXPECT_TRUE(x11.WaitUntil(fillsWorkArea))
      << ToString(x11.OuterRect(window)) << " on the work area " << ToString(x11.WorkArea());

  x11.RequestClose(window);
  EXPECT_EQ(host.Wait(), 0) << course.Folder().Read("host.log");
}
