// Which of the movie's frames the page draws: a still movie's picture stays on screen without
// being drawn again, and whatever changes the picture is drawn exactly as it would be without
// the frames that are held back.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ostream>
#include <string>

#include "tests/support/MainLoop.h"
#include "tests/support/MovieHarness.h"
#include "tests/support/TestMovies.h"
#include "tests/support/WidgetPicture.h"

namespace {

// Frames the page has drawn since it loaded.
long DrawnFrames(MovieHarness& harness) {
  return std::stol(harness.Evaluate("return String(window.maruneFrames.drawn);"));
}

Picture Shown(MovieHarness& harness) { return WidgetPicture(harness.backend->Widget()); }

// A movie that shows only its stage colour.
swf::Movie StageOnly() {
  swf::Movie movie(8);
  movie.backgroundColor = 0x3366cc;
  movie.AddFrame(swf::Actions().Stop());
  return movie;
}

struct Motion {
  const char* name;
  swf::Movie movie;
  bool animated;
};

void PrintTo(const Motion& motion, std::ostream* out) { *out << motion.name; }

class MovieFrames : public testing::TestWithParam<Motion> {};

}  // namespace

// Over a second, a still movie draws nothing and its picture stays on screen, also once the
// curtain over the first frame has gone; a moving one draws its frames and the screen follows
// them.
TEST_P(MovieFrames, OnlyFramesThatChangeThePictureAreDrawn) {
  const swf::Movie& movie = GetParam().movie;
  const Rgb stage{static_cast<uint8_t>(movie.backgroundColor >> 16),
                  static_cast<uint8_t>(movie.backgroundColor >> 8 & 0xff),
                  static_cast<uint8_t>(movie.backgroundColor & 0xff)};
  MovieHarness harness;
  harness.Play(movie);
  ASSERT_TRUE(harness.RunUntil([&] { return harness.backend->Ready(); }));
  RunMainLoopFor(1000);  // drawn, and the curtain lifted
  const long drawnBefore = DrawnFrames(harness);
  const Picture before = Shown(harness);
  RunMainLoopFor(1000);
  const long drawn = DrawnFrames(harness) - drawnBefore;
  const Picture after = Shown(harness);

  ASSERT_GT(before.width, 0);
  EXPECT_EQ(after.At(after.width / 2, after.height / 2), stage);
  if (GetParam().animated) {
    EXPECT_GE(drawn, 15);
    EXPECT_GT(after.Differences(before, 24), 1000);
  } else {
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(after.Differences(before, 0), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Motions, MovieFrames,
                         testing::Values(Motion{"Still", DrawingMovie(false), false},
                                         Motion{"StageOnly", StageOnly(), false},
                                         Motion{"Animated", DrawingMovie(true), true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct Pictures {
  Picture first = {}, text = {}, resized = {};
};

// The still movie as it first shows, after the host changes its text, and after the window is
// made larger.
Pictures ChangedPictures(bool holdUnchangedFrames) {
  MovieHarness harness({.holdUnchangedFrames = holdUnchangedFrames});
  harness.Play(DrawingMovie(false));
  EXPECT_TRUE(harness.RunUntil([&] { return harness.backend->Ready(); }));
  RunMainLoopFor(1000);
  Pictures pictures{.first = Shown(harness)};
  harness.flash->SetVariable(u"_root.label.text", u"汉语一级");
  RunMainLoopFor(1000);
  pictures.text = Shown(harness);
  gtk_window_resize(harness.form->Window(), 800, 560);
  RunMainLoopFor(1500);
  pictures.resized = Shown(harness);
  return pictures;
}

}  // namespace

// A frame that changes the picture after frames were held back draws the new picture whole: the
// same, pixel for pixel, as the page draws it when it holds nothing back.
TEST(MovieFramesChanged, TheNewTextAndANewSizeAreDrawnAsWithoutHolding) {
  const Pictures held = ChangedPictures(true);
  const Pictures drawn = ChangedPictures(false);
  ASSERT_GT(held.text.width, 0);
  EXPECT_GT(held.text.Differences(held.first, 24), 100);
  ASSERT_GT(held.resized.width, held.text.width);
  EXPECT_EQ(held.first.Differences(drawn.first, 0), 0);
  EXPECT_EQ(held.text.Differences(drawn.text, 0), 0);
  EXPECT_EQ(held.resized.Differences(drawn.resized, 0), 0);
}
