// What the learner sees of the movie: Chinese device text, the first picture after the window
// maps, and the drawing settings that the page really runs with.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/flash/RuffleFolder.h"
#include "platform/flash/RuffleWasmBuild.h"
#include "tests/support/CourseCopy.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostProcess.h"
#include "tests/support/MainLoop.h"
#include "tests/support/MovieHarness.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetPicture.h"

// Xlib's macros (None, Window) would clash with the names above.
#include "platform/screen/XImagePixels.h"
#include "tests/support/X11Windows.h"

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
  for (int look = 0; look < 50; ++look) {  // the main loop runs between looks, for the view
    RunMainLoopFor(100);
    shown = WidgetPicture(harness.backend->Widget());
    if (std::all_of(fields.begin(), fields.end(),
                    [&](const auto& field) { return ink(shown, field) > 100; }))
      break;
  }
  for (const swf::TextField& field : fields) {
    EXPECT_EQ(ink(empty, field), 0) << "font \"" << field.font << "\"";
    EXPECT_GT(ink(shown, field), 100) << "font \"" << field.font << "\"";
  }
}

// What the page draws with and how the view composites are the settings chosen for this
// machine, read back from the running page and view.
TEST(MovieView, ThePageAndTheViewUseTheSettingsChosenForThisMachine) {
  const RuffleOptions chosen;
  MovieHarness harness;
  harness.Play(swf::Movie(8).AddFrame(swf::Actions().FSCommand("started", "").Stop()));
  ASSERT_TRUE(harness.WaitForCommands(1));
  WebKitSettings* settings =
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(harness.backend->Widget()));
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings) ==
                WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
            !chosen.accelerated);
  // A canvas answers only for the kind of context it already has.
  EXPECT_EQ(harness.Evaluate(R"(
      const root = document.querySelector("ruffle-player").shadowRoot;
      const kinds = [...root.querySelectorAll("canvas")].map((c) =>
          c.getContext("webgl2") || c.getContext("webgl") ? "webgl" : "canvas");
      return kinds.join(" ");)"),
            chosen.renderer);
  EXPECT_EQ(harness.Evaluate("return String(window.RufflePlayer.config.preferredRenderer) + ' ' + "
                             "window.RufflePlayer.config.deviceFontRenderer;"),
            chosen.renderer + " canvas");
}

// Ruffle's wasm and the movie stream once each, from the page's first line on: the page compiles
// the wasm build Ruffle picks and fetches the movie, Ruffle runs on them, and its own fetch and
// instantiation are handed back as they were.
TEST(MovieView, RuffleRunsOnTheWasmAndTheMovieThatThePageLoadedEarly) {
  std::vector<std::string> loads;  // the file names, in the order their loads start; outlives
                                   // the view that adds to it
  MovieHarness harness;
  const std::string build = WasmBuildThePageLoads(RuffleFolder());
  ASSERT_FALSE(build.empty()) << "the web processes run without SIMD";
  g_signal_connect(
      harness.backend->Widget(), "resource-load-started",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                     gpointer loads) {
        const std::string uri = webkit_web_resource_get_uri(resource);
        static_cast<std::vector<std::string>*>(loads)->push_back(uri.substr(uri.rfind('/') + 1));
      }),
      &loads);
  harness.Play(swf::Movie(8).AddFrame(swf::Actions().FSCommand("started", "").Stop()));
  ASSERT_TRUE(harness.WaitForCommands(1));
  const auto first = [&](const std::string& name) {
    return std::find(loads.begin(), loads.end(), name) - loads.begin();
  };
  for (const std::string& name : {build, std::string("version.txt")}) {
    EXPECT_EQ(std::count(loads.begin(), loads.end(), name), 1) << name;
    EXPECT_LT(first(name), first("ruffle.js")) << name;
  }
  EXPECT_LT(first("ruffle.js"), static_cast<long>(loads.size()));
  EXPECT_EQ(harness.Evaluate(R"(
      const native = (f) => /\[native code\]/.test(String(f));
      return native(window.fetch) + " " + native(WebAssembly.instantiateStreaming);)"),
            "true true");
}

namespace {

// The pixels of a top-level window of another process, as the screen shows them.
Picture WindowPicture(const X11Windows& windows, Window window) {
  const auto [width, height] = windows.Size(window);
  return PictureOf(XGetImage(windows.display(), window, 0, 0, width, height, AllPlanes, ZPixmap));
}

}  // namespace

// The learner never sees a black window while Ruffle starts: every picture from the first on
// is the window's background or the stage colour, and once the stage shows it stays.
TEST(MovieViewStart, FromTheFirstPictureTheWindowShowsItsBackgroundOrTheStageColour) {
  TempFolder home;
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  FakePrograms programs;
  programs.Add("xdg-open");
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  swf::Movie movie(8, swf::Compression::Zlib);
  movie.backgroundColor = 0x3366cc;
  movie.AddFrame(swf::Actions().Stop()).AddFrames(19);
  movie.AddFrame(swf::Actions().FSCommand("openFile", "up").Stop());
  movie.Write(course.Path() + "version.txt");
  constexpr Rgb kStage{0x33, 0x66, 0xcc};

  X11Windows windows;
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  const Window window = windows.WaitForWindow("MaRuNe Chinese Level 1");
  ASSERT_NE(window, 0u);
  const Picture first = WindowPicture(windows, window);
  ASSERT_FALSE(first.pixels.empty());
  const Rgb background = first.At(0, 0);
  EXPECT_TRUE(first.AllOf(background) && !(background == Rgb{0, 0, 0}));

  // Until the movie has run a while after its first command.
  bool stageShown = false;
  auto look = [&] {
    const Picture picture = WindowPicture(windows, window);
    if (picture.AllOf(kStage)) {
      stageShown = true;
    } else {
      EXPECT_FALSE(stageShown) << "the stage went away";
      EXPECT_TRUE(picture.AllOf(background)) << "a picture neither background nor stage";
    }
  };
  while (host.Running() && programs.Runs("xdg-open").empty() && !HasFailure()) look();
  for (int i = 0; i < 20 && !HasFailure(); ++i, usleep(50000)) look();
  EXPECT_TRUE(stageShown);
  EXPECT_FALSE(programs.Runs("xdg-open").empty()) << course.Folder().Read("host.log");
}
