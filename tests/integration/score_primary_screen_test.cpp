// The snapshot takes the primary screen only: a 1600 by 600 X screen whose primary output shows
// its right half, the left half standing for another monitor.
// clang-format off
#include <gtest/gtest.h>  // before Xlib.h, whose macros clash with its names
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
// clang-format on

#include <cstring>
#include <stdexcept>

#include "score/ScreenSnapshot.h"
#include "tests/support/JpegFile.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kScreenWidth = 1600, kHeight = 600, kPrimaryLeft = 800;

// Left half green, right half: blue above, white below.
Rgb Scene(int x, int y) {
  if (x < kPrimaryLeft) return {0, 255, 0};
  return y < kHeight / 2 ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
}

// Shows only the part at `left` of the screen's one output, through a mode of that size, and
// makes that output the primary one.
void MakePrimaryOutput(int left, int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display");
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  RROutput output = resources->outputs[0];
  XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
  char name[] = "primary-test";
  XRRModeInfo mode{};
  mode.width = mode.hTotal = static_cast<unsigned>(width);
  mode.height = mode.vTotal = static_cast<unsigned>(height);
  mode.dotClock = 60ul * width * height;
  mode.name = name;
  mode.nameLength = static_cast<unsigned>(std::strlen(name));
  const RRMode id = XRRCreateMode(display, root, &mode);
  XRRAddOutputMode(display, output, id);
  const Status set = XRRSetCrtcConfig(display, resources, info->crtc, CurrentTime, left, 0, id,
                                      RR_Rotate_0, &output, 1);
  XRRSetOutputPrimary(display, root, output);
  XSync(display, False);
  XRRFreeOutputInfo(info);
  XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  if (set != RRSetConfigSuccess) throw std::runtime_error("cannot set the output");
}

void ExpectPicture(const JpegFile& file, int offsetX) {
  constexpr int kTolerance = 16;
  for (int y = 24; y < file.height - 24; y += 24)
    for (int x = 24; x < file.width - 24; x += 24) {
      if (y > kHeight / 2 - 24 && y < kHeight / 2 + 24) continue;
      if (x + offsetX > kPrimaryLeft - 24 && x + offsetX < kPrimaryLeft + 24) continue;
      const Rgb want = Scene(x + offsetX, y), got = file.Pixel(x, y);
      ASSERT_NEAR(got.r, want.r, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.g, want.g, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.b, want.b, kTolerance) << x << "," << y;
    }
}

}  // namespace

TEST(PrimaryScreen, OnlyThePrimaryOutputIsTakenWhereverItLies) {
  MakePrimaryOutput(kPrimaryLeft, kScreenWidth - kPrimaryLeft, kHeight);
  const ScreenPicture picture(0, 0, kScreenWidth, kHeight, Scene);
  TempFolder desktop;
  SaveScreenSnapshot(desktop.Path() + "score1.JPG");
  const JpegFile file = ReadJpegFile(desktop.Path() + "score1.JPG");
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, kScreenWidth - kPrimaryLeft);
  EXPECT_EQ(file.height, kHeight);
  ExpectPicture(file, kPrimaryLeft);
}

TEST(PrimaryScreen, WithoutAPrimaryOutputTheWholeScreenIsTaken) {
  const ScreenPicture picture(0, 0, kScreenWidth, kHeight, Scene);
  TempFolder desktop;
  SaveScreenSnapshot(desktop.Path() + "score1.JPG");
  const JpegFile file = ReadJpegFile(desktop.Path() + "score1.JPG");
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, kScreenWidth);
  EXPECT_EQ(file.height, kHeight);
  ExpectPicture(file, 0);
}
