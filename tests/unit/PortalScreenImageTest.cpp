// Cutting the primary screen's area out of the portal's picture of the whole desktop.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/flash/GObjectRef.h"
#include "platform/screen/PortalScreenImage.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Each X screen pixel has its own colour; the picture shows it `scale` times finer.
Rgb ScreenColour(int x, int y) {
  // The tests use a 6 by 4 screen, so the largest values are 40 * 5 = 200 and 60 * 3 = 180 and
  // nothing wraps in a byte.
  return {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 200};
}

GObjectRef<GdkPixbuf> DesktopPicture(int screenWidth, int screenHeight, int scale, bool alpha) {
  GObjectRef<GdkPixbuf> picture(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, scale * screenWidth, scale * screenHeight));
  const int channels = gdk_pixbuf_get_n_channels(picture.get());
  // Rows may be padded: 6 RGB pixels take 18 bytes, but the next row can start later. Stepping by
  // width times channels would then shear the picture.
  const int stride = gdk_pixbuf_get_rowstride(picture.get());
  guchar* pixels = gdk_pixbuf_get_pixels(picture.get());
  for (int y = 0; y < scale * screenHeight; ++y)
    for (int x = 0; x < scale * screenWidth; ++x) {
      guchar* p = pixels + y * stride + x * channels;
      // Integer division makes blocks of equal colour: at scale 2, picture columns 4 and 5 both
      // show screen column 2.
      const Rgb c = ScreenColour(x / scale, y / scale);
      p[0] = c[0], p[1] = c[1], p[2] = c[2];
      if (alpha) p[3] = 255;
    }
  return picture;
}

struct Case {
  const char* name;
  int scale;
  bool alpha;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then prints the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DesktopArea : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(DesktopArea, GivesTheAreasScreenPixelsAtTheAreasSize) {
  constexpr int kScreenWidth = 6, kScreenHeight = 4;
  const GObjectRef<GdkPixbuf> desktop =
      DesktopPicture(kScreenWidth, kScreenHeight, GetParam().scale, GetParam().alpha);
  // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 2, so 3 by 2 pixels. The area is
  // given in screen pixels whatever the picture's scale.
  const TRect area{2, 1, 5, 3};
  XImagePtr image = DesktopAreaImage(desktop.get(), area, kScreenWidth, kScreenHeight);
  // Stops here on a null image, before it is moved into PixelsOf.
  ASSERT_TRUE(image);
  const Pixels pixels = PixelsOf(std::move(image));
  ASSERT_EQ(pixels.width, area.Width());
  ASSERT_EQ(pixels.height, area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    std::vector<uint8_t> row(3 * area.Width());
    ToRgb(pixels.Row(y), pixels.layout, pixels.width, row.data());
    for (int x = 0; x < area.Width(); ++x) {
      // The image's pixel 0,0 is the screen's pixel 2,1, so its colour is {80, 60, 200}; at scale
      // 2 that comes from the picture's block starting at 4,2.
      const Rgb want = ScreenColour(area.Left + x, area.Top + y);
      EXPECT_EQ((Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]}), want) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, DesktopArea,
                         ::testing::Values(Case{"SameScale", 1, false},
                                           Case{"SameScaleWithAlpha", 1, true},
                                           Case{"TwiceAsFine", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The areas fail in turn because the right edge 8 lies past the width 6, the left edge is
// negative, and left equals right. The area is refused, not clipped to the part that fits.
TEST(DesktopAreaOutside, AnAreaBeyondThePictureOrEmptyGivesNoImage) {
  const GObjectRef<GdkPixbuf> desktop = DesktopPicture(6, 4, 1, false);
  EXPECT_FALSE(DesktopAreaImage(desktop.get(), {4, 0, 8, 4}, 6, 4));
  EXPECT_FALSE(DesktopAreaImage(desktop.get(), {-1, 0, 3, 4}, 6, 4));
  EXPECT_FALSE(DesktopAreaImage(desktop.get(), {2, 2, 2, 4}, 6, 4));
}
