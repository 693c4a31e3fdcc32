// The snapshot on each way the screen can be read: shared memory, the plain image request on a
// server without MIT-SHM, and a 16-bit screen that only the plain request can read. The CMake
// file runs these tests once on each such screen.
// clang-format off
#include <gtest/gtest.h>  // before Xlib.h, whose macros clash with its names
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
// clang-format on

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/screen/TBitmap.h"
#include "platform/screen/TCanvas.h"
#include "platform/screen/TScreenDC.h"
#include "score/ScreenSnapshot.h"
#include "tests/support/JpegFile.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/TempFolder.h"

namespace {

// Above: flat blocks of colours every screen shows exactly. Below: gradients and fine detail,
// where any difference in the pixels handed to the compressor changes the bytes.
constexpr int kBlocksHeight = 240;
constexpr Rgb kBlocks[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};

Rgb Scene(int x, int y) {
  if (y < kBlocksHeight) return kBlocks[(x / 160) % 5];
  return {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x * y / 3),
          static_cast<uint8_t>((x ^ y) + y / 2)};
}

struct Screen {
  int width = 0, height = 0, depth = 0;
  bool sharedMemory = false;
};

Screen TheScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display");
  Screen screen;
  screen.width = DisplayWidth(display, DefaultScreen(display));
  screen.height = DisplayHeight(display, DefaultScreen(display));
  screen.depth = DefaultDepth(display, DefaultScreen(display));
  screen.sharedMemory = XShmQueryExtension(display);
  XCloseDisplay(display);
  return screen;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScoreCapture : public testing::Test {
 protected:
  void SetUp() override {
    screen = TheScreen();
    // Each run states the way it takes, so that a wrong screen cannot pass for the other way.
    const char* options = std::getenv("MARUNE_TEST_XVFB_OPTIONS");
    const bool withoutShm = options && std::string(options).find("MIT-SHM") != std::string::npos;
    ASSERT_EQ(screen.sharedMemory, !withoutShm);
    picture = std::make_unique<ScreenPicture>(0, 0, screen.width, screen.height, Scene);
    snapshot = folder.Path() + "score1.JPG";
    SaveScreenSnapshot(snapshot);
  }

  Screen screen;
  std::unique_ptr<ScreenPicture> picture;
  TempFolder folder;
  std::string snapshot;
};

}  // namespace

// The pixels read back by a connection of the test's own, compressed by libjpeg-turbo's own
// encoder with the same settings, give the very same file.
TEST_F(ScoreCapture, GivesTheBytesOfCjpegOnTheSamePixels) {
  if (std::system("command -v cjpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cjpeg";
  const std::string ppm = folder.Path() + "screen.ppm", cjpeg = folder.Path() + "cjpeg.jpg";
  {
    const std::vector<uint8_t> rgb = picture->ScreenRgb(0, 0, screen.width, screen.height);
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << screen.width << " " << screen.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }
  const std::string command =
      "cjpeg -dct float -quality 50 -baseline -outfile '" + cjpeg + "' '" + ppm + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string host = Bytes(snapshot);
  EXPECT_FALSE(host.empty());
  EXPECT_TRUE(host == Bytes(cjpeg)) << "depth " << screen.depth;
}

TEST_F(ScoreCapture, ShowsTheScreensColoursAtItsSize) {
  const JpegFile file = ReadJpegFile(snapshot);
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, screen.width);
  EXPECT_EQ(file.height, screen.height);
  constexpr int kMargin = 24, kTolerance = 16;
  for (int y = kMargin; y < kBlocksHeight - kMargin; y += 8)
    for (int x = 0; x < screen.width; x += 8) {
      if (x % 160 < kMargin || x % 160 >= 160 - kMargin) continue;
      const Rgb want = Scene(x, y), got = file.Pixel(x, y);
      ASSERT_NEAR(got.r, want.r, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.g, want.g, kTolerance) << x << "," << y;
      ASSERT_NEAR(got.b, want.b, kTolerance) << x << "," << y;
    }
}

// A copy that does not fill the bitmap exactly writes only what lands inside it, as red, green,
// blue rows, and leaves the rest black.
TEST_F(ScoreCapture, ACopyBesideTheBitmapsCornerIsCutToTheBitmap) {
  constexpr int kWidth = 300, kHeight = 200, kLeft = -40, kTop = 30;
  const TScreenDC dc;
  TCanvas screenCanvas;
  screenCanvas.SetHandle(&dc);
  TBitmap bitmap;
  bitmap.SetHeight(kHeight);
  bitmap.SetWidth(kWidth);
  const TRect source{100, 200, 100 + kWidth, 200 + kHeight};
  bitmap.Canvas().CopyRect({kLeft, kTop, kLeft + kWidth, kTop + kHeight}, screenCanvas, source);
  const std::vector<uint8_t> shown = picture->ScreenRgb(0, 0, screen.width, screen.height);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* got = bitmap.ScanLine(y) + 3 * x;
      const bool inside = y >= kTop && x < kWidth + kLeft;
      const uint8_t black[3] = {0, 0, 0};
      const uint8_t* want =
          inside ? &shown[3 * (static_cast<size_t>(source.Top + y - kTop) * screen.width +
                               static_cast<size_t>(source.Left + x - kLeft))]
                 : black;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(got[c], want[c]) << x << "," << y << " channel " << c;
    }
}
