// What the learner sees of the movie: Chinese device text, the first picture after the window
// maps, and the drawing settings that the page really runs with.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/MainLoop.h"
#include "tests/support/MovieHarness.h"
#include "tests/support/WidgetPicture.h"

namespace {

constexpr Rgb kWhite{255, 255, 255};

struct FieldArea {
  int x, y, width, height;
};

// Where a stage rectangle lands in the view, the movie shown whole and centred ("showAll").
FieldArea InView(const Picture& view, const swf::Movie& movie, const swf::TextField& field) {
  const double scale = std::min(static_cast<double>(view.width) / movie.width,
                                static_cast<double>(view.height) / movie.height);
  const double left = (view.width - movie.width * scale) / 2;
  const double top = (view.height - movie.height * scale) / 2;
  return {static_cast<int>(left + field.x * scale), static_cast<int>(top + field.y * scale),
          static_cast<int>(field.width * scale), static_cast<int>(field.height * scale)};
}

}  // namespace

// Device text draws with the machine's fonts, whatever device font the field names.
TEST(MovieView, ChineseTextInADeviceFontFieldHasInk) {
  const std::vector<std::string> fonts = {"", "_sans", "_serif", "_typewriter", "NoSuchFontHere"};
  swf::Movie movie(8);
  std::vector<swf::TextField> fields;
  for (size_t i = 0; i < fonts.size(); ++i) {
    fields.push_back({.name = "f" + std::to_string(i),
                      .x = 20,
                      .y = 20 + static_cast<int>(i) * 70,
                      .width = 400,
                      .height = 50,
                      .font = fonts[i],
                      .fontSize = 32});
    movie.AddTextField(fields.back());
  }
  movie.AddFrame(swf::Actions().FSCommand("started", ""));
  movie.AddFrame(swf::Actions().If(swf::Actions().GetVariable("_root.done"),
                                   swf::Actions().FSCommand("set", "").Stop()));
  movie.AddFrame(swf::Actions().GotoFrame(1).Play());

  MovieHarness harness;
  harness.Play(movie);
  ASSERT_TRUE(harness.WaitForCommands(1));
  RunMainLoopFor(500);  // a few frames drawn
  const Picture empty = WidgetPicture(harness.backend->Widget());
  ASSERT_GT(empty.width, 0);

  for (const swf::TextField& field : fields)
    harness.flash->SetVariable(AnsiToWide("_root." + field.name + ".text"), u"汉语一级");
  harness.flash->SetVariable(u"_root.done", u"1");
  ASSERT_TRUE(harness.RunUntil([&] { return !harness.Arguments("set").empty(); }));
  auto ink = [&](const Picture& picture, const swf::TextField& field) {
    const FieldArea area = InView(picture, movie, field);
    return picture.Ink(area.x, area.y, area.width, area.height, kWhite);
  };
  Picture shown;
  auto allInked = [&] {
    shown = WidgetPicture(harness.backend->Widget());
    return std::all_of(fields.begin(), fields.end(),
                       [&](const auto& field) { return ink(shown, field) > 100; });
  };
  harness.RunUntil(allInked, 5000);
  for (const swf::TextField& field : fields) {
    EXPECT_EQ(ink(empty, field), 0) << "font \"" << field.font << "\"";
    EXPECT_GT(ink(shown, field), 100) << "font \"" << field.font << "\"";
  }
}
