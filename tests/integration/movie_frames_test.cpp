// Which of the movie's frames the page draws: a still movie's picture stays on screen without
// being drawn again, and whatever changes the picture is drawn exactly as it would be without
// the frames that are held back.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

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
  RunMainLoopFor(1500);  // the animation's lap is a second: half a lap on, its box is elsewhere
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

// Frames that differ only in the objects they draw are not taken for one another.
TEST(MovieFramesObjects, SquaresThatTakeTurnsAreBothShown) {
  MovieHarness harness;
  harness.Play(TakingTurnsMovie());
  ASSERT_TRUE(harness.RunUntil([&] { return harness.backend->Ready(); }));
  RunMainLoopFor(500);
  bool redSeen = false, blueSeen = false;
  for (int look = 0; look < 40 && !(redSeen && blueSeen); ++look) {
    const Picture shown = Shown(harness);
    ASSERT_GT(shown.width, 0);
    const Rgb middle = shown.At(50, 50);
    redSeen = redSeen || middle == Rgb{0xcc, 0x33, 0x33};
    blueSeen = blueSeen || middle == Rgb{0x33, 0x66, 0xcc};
    RunMainLoopFor(50);
  }
  EXPECT_TRUE(redSeen);
  EXPECT_TRUE(blueSeen);
}

namespace {

// Puts the pointer at (x, y) of the view.
void PointAt(MovieHarness& harness, int x, int y) {
  GtkWidget* view = harness.backend->Widget();
  GtkWidget* window = gtk_widget_get_toplevel(view);
  int inWindowX, inWindowY, left, top;
  gtk_widget_translate_coordinates(view, window, x, y, &inWindowX, &inWindowY);
  gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  gdk_device_warp(gdk_seat_get_pointer(seat), gdk_screen_get_default(), left + inWindowX,
                  top + inWindowY);
}

}  // namespace

// A movie that follows the pointer draws nothing while the pointer rests and the new picture
// as soon as it moves.
TEST(MovieFramesPointer, MovingThePointerDrawsThePictureItChanges) {
  MovieHarness harness;
  harness.Play(PointerMovie());
  ASSERT_TRUE(harness.RunUntil([&] { return harness.backend->Ready(); }));
  PointAt(harness, 100, 100);
  RunMainLoopFor(1000);
  const long resting = DrawnFrames(harness);
  const Picture before = Shown(harness);
  RunMainLoopFor(500);
  EXPECT_EQ(DrawnFrames(harness), resting);

  PointAt(harness, 400, 300);
  RunMainLoopFor(500);
  EXPECT_GT(DrawnFrames(harness), resting);
  const Picture moved = Shown(harness);
  EXPECT_GT(moved.Differences(before, 24), 1000);
  RunMainLoopFor(500);
  EXPECT_EQ(Shown(harness).Differences(moved, 0), 0);
}

namespace {

struct Unseen {
  const char* name;
  std::function<std::function<void()>(MovieHarness&)> hide;  // gives what shows it again
};

void PrintTo(const Unseen& unseen, std::ostream* out) { *out << unseen.name; }

class UnseenMovieFrames : public testing::TestWithParam<Unseen> {};

// Another window over the whole screen.
std::function<void()> Cover(MovieHarness&) {
  GtkWidget* cover = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_move(GTK_WINDOW(cover), 0, 0);
  GdkRectangle screen;
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  gtk_window_set_default_size(GTK_WINDOW(cover), screen.width, screen.height);
  gtk_widget_show(cover);
  return [cover] { gtk_widget_destroy(cover); };
}

std::function<void()> Hide(MovieHarness& harness) {
  GtkWidget* window = GTK_WIDGET(harness.form->Window());
  gtk_widget_hide(window);
  return [window] { gtk_widget_show(window); };
}

}  // namespace

// While nobody can see the movie its frames are not drawn, yet it plays on; seen again, it
// draws again and the screen follows its frames.
TEST_P(UnseenMovieFrames, AMovieNobodySeesIsNotDrawnButPlaysOn) {
  MovieHarness harness;
  harness.Play(DrawingMovie(true));
  ASSERT_TRUE(harness.RunUntil([&] { return harness.backend->Ready(); }));
  RunMainLoopFor(500);
  const std::function<void()> show = GetParam().hide(harness);
  RunMainLoopFor(500);  // the page told
  const long drawnBefore = DrawnFrames(harness);
  const size_t lapsBefore = harness.Arguments("lap").size();
  RunMainLoopFor(2500);
  EXPECT_EQ(DrawnFrames(harness), drawnBefore);
  EXPECT_GE(harness.Arguments("lap").size(), lapsBefore + 2);

  show();
  RunMainLoopFor(500);
  const long drawnShown = DrawnFrames(harness);
  const Picture before = Shown(harness);
  RunMainLoopFor(500);
  EXPECT_GE(DrawnFrames(harness) - drawnShown, 8);
  EXPECT_GT(Shown(harness).Differences(before, 24), 1000);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnseenMovieFrames,
                         testing::Values(Unseen{"Covered", Cover}, Unseen{"Hidden", Hide}),
                         [](const auto& info) { return std::string(info.param.name); });
