// The Flash player control over Ruffle, in a window of the test's own: FSCommands, the host's
// scripting calls, the URI scheme, web links and recovery.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/FakePrograms.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/MainLoop.h"
#include "tests/support/MovieHarness.h"
#include "tests/support/TestMovies.h"

namespace {
// Both formats leave the movie uncompressed; the echo tests add a Zlib one, so the compressed path
// is covered there as well.
constexpr MovieFormat kSwf6{6, swf::Compression::None};
constexpr MovieFormat kSwf8{8, swf::Compression::None};
}  // namespace

// An empty argument and an empty command name must each arrive as an entry of their own. Comparing
// the whole vector also catches a command that is dropped, repeated or out of order.
TEST(MovieControl, DeliversTheMoviesFSCommandsInOrder) {
  MovieHarness harness;
  harness.Play(CommandMovie(kSwf6, {{"first", "one"}, {"second", ""}, {"", "x"}}));
  ASSERT_TRUE(harness.WaitForCommands(3));
  EXPECT_EQ(harness.commands, (std::vector<std::pair<std::string, std::string>>{
                                  {"first", "one"}, {"second", ""}, {"", "x"}}));
}

namespace {
// Thousands of characters: markup, quotes, accents, CJK and a character outside the BMP.
WideString LongValue() {
  // Whole pieces are appended, so the surrogate pair of the last character is never cut in half. A
  // piece is 29 UTF-16 units, two of them for U+1F600, so 104 pieces are needed and the value ends
  // at 3016 units.
  WideString value;
  while (value.size() < 3000) value += u"<a href=\"x\">&amp;'é中文\U0001F600</a>;\\n";
  return value;
}

class MovieEcho : public ::testing::TestWithParam<MovieFormat> {};
}  // namespace

// The movie reports "started", then echoes its paths in the order given each time _root.done is
// set. That makes "done" the trigger: it has to be set after the values that the echo should show.
TEST_P(MovieEcho, SetVariableReachesTheMovieWholeBeforeAndAfterItIsReady) {
  MovieHarness harness;
  const std::vector<std::string> paths = {"_root.onUseMidi", "_root.langText.text",
                                          "_root.wavePoint"};
  harness.Play(EchoMovie(GetParam(), paths));
  // Made before the movie can take them: queued and delivered in order.
  harness.flash->SetVariable(u"_root.onUseMidi", u"false");
  harness.flash->SetVariable(u"_root.langText.text", u"first");
  // The second write to the same path makes the order visible: if the two were swapped, the echo
  // would say "first".
  harness.flash->SetVariable(u"_root.langText.text", u"Bonjour, 你好");
  harness.flash->SetVariable(u"_root.wavePoint", LongValue());
  harness.flash->SetVariable(u"_root.done", u"1");
  // One "started" and three echoes make four commands. The second "done" below adds three more
  // echoes, hence the wait for seven.
  ASSERT_TRUE(harness.WaitForCommands(4));
  const std::vector<std::pair<WideString, WideString>> first(harness.wideCommands.begin(),
                                                             harness.wideCommands.begin() + 4);
  EXPECT_EQ(first, (std::vector<std::pair<WideString, WideString>>{
                       {u"started", u""},
                       {u"echo:_root.onUseMidi", u"false"},
                       {u"echo:_root.langText.text", u"Bonjour, 你好"},
                       {u"echo:_root.wavePoint", LongValue()}}));

  // Made while it runs: delivered at once.
  harness.flash->SetVariable(u"_root.onUseMidi", u"true");
  harness.flash->SetVariable(u"_root.done", u"1");
  ASSERT_TRUE(harness.WaitForCommands(7));
  // Arguments gathers what one command carried over the whole run, so the echo of the first round
  // is still in the list.
  EXPECT_EQ(harness.Arguments("echo:_root.onUseMidi"), (std::vector<std::string>{"false", "true"}));
}

TEST_P(MovieEcho, EmptyAndBlankValuesArriveAsTheTextTheyAre) {
  // Values that a conversion on the way could change: blanks that might be trimmed, markup that
  // might be escaped, and "null", "007" and "true", which would come out differently if they were
  // read as a null, a number or a boolean.
  const std::vector<std::pair<std::string, WideString>> cases = {
      {"_root.wavePoint", u""}, {"_root.langText.text", u" "}, {"_root.onUseMidi", u"<>&\"'é中"},
      {"_root.v0", u"\t \n"},   {"_root.v1", u"null"},         {"_root.v2", u"007"},
      {"_root.v3", u"true"},
  };
  std::vector<std::string> paths;
  for (const auto& [path, value] : cases) paths.push_back(path);
  MovieHarness harness;
  harness.Play(EchoMovie(GetParam(), paths));
  for (const auto& [path, value] : cases) harness.flash->SetVariable(AnsiToWide(path), value);
  harness.flash->SetVariable(u"_root.done", u"1");
  ASSERT_TRUE(harness.WaitForCommands(1 + cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    // Entry 0 is "started", so the echo of case i is at 1 + i; the seven cases need eight commands
    // in all.
    EXPECT_EQ(harness.wideCommands[1 + i],
              std::make_pair(AnsiToWide("echo:" + cases[i].first), cases[i].second))
        << cases[i].first;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieEcho,
                         ::testing::Values(kSwf6, kSwf8, MovieFormat{7, swf::Compression::Zlib}),
                         [](const auto& info) { return FormatName(info.param); });

TEST(MovieControl, GotoFrameCountsFromZeroAndThePlayGoesOn) {
  MovieHarness harness;
  harness.Play(FrameMovie(kSwf6, 23, "frame"));
  // The host's 20 is the movie's frame 21, as the list below shows.
  harness.flash->GotoFrame(20);
  // Waiting for at least four, not exactly four, lets a surplus frame that is already there fail
  // the comparison below instead of stalling the wait.
  ASSERT_TRUE(harness.RunUntil([&] { return harness.Arguments("frame").size() >= 4; }));
  // Frame 1 stops; frame 21 runs, the movie plays on, and frame 23 stops it again.
  EXPECT_EQ(harness.Arguments("frame"), (std::vector<std::string>{"1", "21", "22", "23"}));
}

TEST(MovieControl, TheSchemeServesOnlyTheMoviesFolderTree) {
  MovieHarness harness;
  harness.course.Write("sub/inside.txt", "inside");
  harness.home.Write("secret.txt", "secret");
  // The link lies inside the movie's folder but its target does not, so a check of the path's text
  // alone would let it through.
  std::filesystem::create_symlink(harness.home.Path() + "secret.txt",
                                  harness.course.Path() + "link.txt");
  harness.Play(CommandMovie(kSwf8, {{"started", ""}}));
  ASSERT_TRUE(harness.WaitForCommands(1));

  const std::string outside =
      std::filesystem::relative(harness.home.Path() + "secret.txt", harness.course.Path());
  // A URL parser resolves plain ".." segments before the request is made, so the host would never
  // see them. With "%2F" for the slashes, "../x" stays one segment, "..%2Fx", and reaches the
  // scheme handler as written. The search can resume at the same position because the replacement
  // holds no slash.
  auto encoded = [](std::string path) {
    for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at))
      path.replace(at, 1, "%2F");
    return path;
  };
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"movie/sub/inside.txt", "200 inside"},
      {"movie/" + encoded(outside), "404 "},
      {"movie/" + encoded("sub/../sub/inside.txt"), "404 "},
      {"movie/" + encoded(harness.home.Path() + "secret.txt"), "404 "},
      {"movie/link.txt", "404 "},
      {"movie/sub", "404 "},
      {"movie/missing.txt", "404 "},
      {"elsewhere/inside.txt", "404 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(harness.Evaluate("const r = await fetch('" + c.path +
                               "'); return r.status + ' ' + await r.text();"),
              c.expected)
        << c.path;
  }
}

// WebKit compiles a module while it arrives only when the response's header names its type.
TEST(MovieControl, TheSchemeStreamsFilesWithTheirTypeSoWasmCompilesAsItArrives) {
  MovieHarness harness;
  // The eight bytes of a module's header are already a valid, empty module. The length is given
  // because the literal starts with a NUL, at which the constructor would otherwise stop and leave
  // the string empty.
  harness.course.Write("empty.wasm", std::string("\0asm\1\0\0\0", 8));
  // 3 MiB, or 3,145,728 characters. The different last character shows that the end of the file
  // arrived, not merely the right number of characters.
  std::string large(3 << 20, 'x');
  large.back() = 'y';
  harness.course.Write("large.txt", large);
  harness.Play(CommandMovie(kSwf8, {{"started", ""}}));
  ASSERT_TRUE(harness.WaitForCommands(1));
  EXPECT_EQ(
      harness.Evaluate("const m = await WebAssembly.compileStreaming(fetch('movie/empty.wasm'));"
                       "return m instanceof WebAssembly.Module;"),
      "true");
  EXPECT_EQ(
      harness.Evaluate("const r = await fetch('movie/large.txt'); const t = await r.text();"
                       "return r.headers.get('Content-Type') + ' ' + t.length + ' ' + t.at(-1);"),
      "text/plain " + std::to_string(large.size()) + " y");
}

// Ruffle loads its plain wasm build when the engine refuses a SIMD module: the web process
// starts without SIMD, the build that is ready sooner on JavaScriptCore.
TEST(MovieControl, ThePagesEngineRefusesSimdSoRuffleLoadsItsPlainBuild) {
  MovieHarness harness;
  harness.Play(CommandMovie(kSwf8, {{"started", ""}}));
  ASSERT_TRUE(harness.WaitForCommands(1));
  // One function that returns a v128 constant, and the same one returning an i32.
  EXPECT_EQ(harness.Evaluate(R"(
      const header = [0, 97, 115, 109, 1, 0, 0, 0];
      const simd = [...header, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
                    10, 22, 1, 20, 0, 253, 12, ...new Array(16).fill(0), 11];
      const plain = [...header, 1, 5, 1, 96, 0, 1, 127, 3, 2, 1, 0, 10, 6, 1, 4, 0, 65, 0, 11];
      return [simd, plain].map((bytes) => WebAssembly.validate(new Uint8Array(bytes))).join(" ");)"),
            "false true");
}

TEST(MovieControl, WebLinksOpenOnTheDesktopAndTheViewStaysOnTheMovie) {
  FakePrograms programs;
  programs.Add("xdg-open");
  MovieHarness harness;
  swf::Movie movie(8);
  // Frames apart, so that each opener has ended before the next starts.
  auto link = [&](const std::string& url, const std::string& target) {
    movie.AddFrame(swf::Actions().GetURL(url, target)).AddFrames(10);
  };
  link("http://example.invalid/page?a=1&b=2", "");
  // This link must not reach the desktop: four links are followed, but three runs of xdg-open are
  // expected, and the comparison of the full list leaves no room for a fourth.
  link("file:///etc/passwd", "");
  link("https://example.invalid/new", "_blank");
  link("mailto:anna@example.invalid?subject=Hi", "_self");
  // Sent after the last link, so its arrival shows that the movie got past all four and still
  // runs.
  movie.AddFrame(swf::Actions().FSCommand("alive", "").Stop());
  harness.Play(movie);

  ASSERT_TRUE(harness.RunUntil([&] { return !harness.Arguments("alive").empty(); }));
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 3, 30000));
  std::vector<std::string> opened;
  for (const ProgramRun& run : programs.Runs("xdg-open")) {
    ASSERT_EQ(run.arguments.size(), 1u);
    opened.push_back(run.arguments[0]);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.invalid/page?a=1&b=2",
                                              "https://example.invalid/new",
                                              "mailto:anna@example.invalid?subject=Hi"}));
  EXPECT_STREQ(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(harness.backend->Widget())),
               "marune://course/player.html");
  EXPECT_EQ(harness.Evaluate("return document.querySelectorAll('ruffle-player').length;"), "1");
}

TEST(MovieControl, NoScriptOfTheMovieRunsInThePageAndItsOwnLoadsStillDo) {
  LoopbackListener listener;
  MovieHarness harness;
  // Each route gets a path of its own, so a request that does arrive names the route it took.
  // "void" discards the script's result, since a javascript: URL that yields a string would
  // replace the page with it.
  auto script = [&](const std::string& path) {
    return "javascript:void fetch('" + listener.Url(path) + "')";
  };
  const swf::Actions externalInterface =
      swf::Actions().GetVariable("flash").GetMember("external").GetMember("ExternalInterface");
  const swf::Actions loaded = swf::Actions().GetVariable("_root.loaded");
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().GetURL(script("/script-no-target"), "")).AddFrames(5);
  movie.AddFrame(swf::Actions().GetURL(script("/script-self"), "_self")).AddFrames(5);
  movie
      .AddFrame(swf::Actions()
                    .CallMethod(externalInterface, "call",
                                {swf::Actions().PushString("fetch"),
                                 swf::Actions().PushString(listener.Url("/external-call"))})
                    .Pop())
      .AddFrames(5);
  // The counterpart to the scripts above: the movie's own load goes to the same listener and must
  // succeed, which shows that the listener can be reached and that its silence about the other
  // paths means something.
  movie.AddFrame(swf::Actions().LoadVariables(listener.Url("/variables"), "_level0"));
  // Waits for the loaded variable, then echoes it.
  movie.AddFrame(swf::Actions().If(swf::Actions().Push(loaded).PushUndefined().Equals().Not(),
                                   swf::Actions().FSCommand("loaded", loaded).Stop()));
  // Jumps back to the checking frame just added. GotoFrame counts from zero and FrameCount is read
  // before this frame is added: three groups of six, the load and the check make 20 frames, so 19
  // is the check, the movie's frame 20. Once the variable is there, the check's Stop keeps the
  // movie from coming here again.
  movie.AddFrame(swf::Actions().GotoFrame(static_cast<uint16_t>(movie.FrameCount() - 1)).Play());
  harness.Play(movie);

  ASSERT_TRUE(harness.RunUntil([&] { return !harness.Arguments("loaded").empty(); }));
  // Leaves time for a late request from one of the scripts to show up before the paths are
  // compared.
  RunMainLoopFor(500);
  EXPECT_EQ(harness.Arguments("loaded"), std::vector<std::string>{"1"});
  EXPECT_EQ(listener.paths, std::vector<std::string>{"/variables"});
  EXPECT_STREQ(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(harness.backend->Widget())),
               "marune://course/player.html");
}

TEST(MovieControl, AHiddenWindowsMoviePlaysOn) {
  MovieHarness harness;
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().FSCommand("tick", "")).AddFrames(9);
  // Ten frames and this one make a lap of eleven, with one "tick" per lap.
  movie.AddFrame(swf::Actions().GotoFrame(0).Play());
  harness.Play(movie);
  ASSERT_TRUE(harness.RunUntil([&] { return !harness.Arguments("tick").empty(); }));
  gtk_widget_hide(GTK_WIDGET(harness.form->Window()));
  // Counting starts once the page itself reports that it is hidden; ticks from before that would
  // prove nothing.
  ASSERT_TRUE(harness.RunUntil(
      [&] { return harness.Evaluate("return document.visibilityState;") == "hidden"; }));
  const size_t before = harness.Arguments("tick").size();
  EXPECT_TRUE(
      harness.RunUntil([&] { return harness.Arguments("tick").size() >= before + 3; }, 5000));
}

namespace {
// The web processes that this test process started (through WebKit and its sandbox).
std::vector<pid_t> OwnWebProcesses() {
  // Both maps are filled in one pass before any parent is looked up, because a child can be listed
  // ahead of its parent.
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and the read; it is passed over.
    if (!std::getline(stat, line)) continue;
    // The name stands in parentheses and may itself contain spaces or parentheses, so it ends at
    // the last ")" of the line.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skips ") " so that the state and the parent's id come next: "4321 (WebKitWebProces) S 4310
    // ..." leaves "S 4310 ...", which gives the parent 4310.
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    parents[std::stoi(name)] = parent;
    names[std::stoi(name)] = line.substr(open + 1, close - open - 1);
  }
  std::vector<pid_t> found;
  for (const auto& [pid, name] : names) {
    // Linux keeps 15 characters of a process name, which cuts the final "s" off WebKitWebProcess.
    // The comparison at position 0 is a prefix test.
    if (name.rfind("WebKitWebProces", 0) != 0) continue;
    // Climbs through all ancestors, since the sandbox can put processes between this one and the
    // web process. A parent that was not listed is looked up as 0, which ends the climb just as
    // process 1 does.
    for (pid_t up = parents[pid]; up > 1; up = parents[up])
      if (up == getpid()) found.push_back(pid);
  }
  return found;
}

size_t Starts(const MovieHarness& harness) { return harness.Arguments("started").size(); }

// Returns void because ASSERT_FALSE needs that. Its failure leaves this function, not the test
// that called it.
void KillOwnWebProcesses() {
  const std::vector<pid_t> web = OwnWebProcesses();
  ASSERT_FALSE(web.empty());
  for (pid_t pid : web) kill(pid, SIGKILL);
}
}  // namespace

TEST(MovieControl, TheMovieComesBackAfterEveryCrashUntilItBreaksAFourthTimeInAMinute) {
  MovieHarness harness;
  harness.Play(EchoMovie(kSwf8, {"_root.onUseMidi"}));
  ASSERT_TRUE(harness.RunUntil([&] { return Starts(harness) == 1; }));
  // Crash n must bring start n + 1, the first start being the original one. The value carries the
  // crash's number, so an echo left over from an earlier round could not pass for the new one.
  for (size_t crash = 1; crash <= 2; ++crash) {
    KillOwnWebProcesses();
    ASSERT_TRUE(harness.RunUntil([&] { return Starts(harness) == crash + 1; })) << crash;
    harness.flash->SetVariable(u"_root.onUseMidi", AnsiToWide("after " + std::to_string(crash)));
    harness.flash->SetVariable(u"_root.done", u"1");
    ASSERT_TRUE(harness.RunUntil(
        [&] { return harness.Arguments("echo:_root.onUseMidi").size() == crash; }));
  }
  EXPECT_EQ(harness.Arguments("echo:_root.onUseMidi"),
            (std::vector<std::string>{"after 1", "after 2"}));
  // A panic message on the console counts like a killed process: this is the third failure and
  // brings the fourth start, still without a box.
  harness.Evaluate("console.error('panicked at a test'); return 0;");
  ASSERT_TRUE(harness.RunUntil([&] { return Starts(harness) == 4; }));
  EXPECT_TRUE(harness.dialogs->boxes.empty());

  // The fourth within the minute: no reload, a box instead, and no more.
  KillOwnWebProcesses();
  ASSERT_TRUE(harness.RunUntil([&] { return !harness.dialogs->boxes.empty(); }));
  // Gives a second box or another reload a second in which to appear; the counts below would then
  // be wrong.
  RunMainLoopFor(1000);
  ASSERT_EQ(harness.dialogs->boxes.size(), 1u);
  EXPECT_NE(harness.dialogs->boxes[0].text.find("cannot be shown"), std::string::npos);
  EXPECT_EQ(harness.dialogs->boxes[0].caption, "marune");
  EXPECT_EQ(harness.dialogs->boxes[0].flags, MB_OK | MB_ICONERROR);
  // Three reloads and the first start account for the four starts.
  EXPECT_EQ(harness.backend->Reloads(), 3);
  EXPECT_EQ(Starts(harness), 4u);
}

TEST(MovieControl, APanicReloadsTheMovieAndCallsWaitForItToBeReady) {
  MovieHarness harness;
  harness.Play(EchoMovie(kSwf6, {"_root.onUseMidi"}));
  ASSERT_TRUE(harness.RunUntil([&] { return Starts(harness) == 1; }));
  harness.Evaluate("console.error('panicked at a test'); return 0;");
  // Set straight after the panic, with no wait for the new start. A single echo of "after" and two
  // starts show that the values reached the reloaded movie.
  harness.flash->SetVariable(u"_root.onUseMidi", u"after");
  harness.flash->SetVariable(u"_root.done", u"1");
  ASSERT_TRUE(harness.RunUntil([&] { return !harness.Arguments("echo:_root.onUseMidi").empty(); }));
  EXPECT_EQ(Starts(harness), 2u);
  EXPECT_EQ(harness.Arguments("echo:_root.onUseMidi"), std::vector<std::string>{"after"});
}

TEST(MovieControl, AReloadedMovieStartsAgainOnTheFrameTheHostSentItTo) {
  MovieHarness harness;
  harness.Play(FrameMovie(kSwf8, 23, "frame"));
  harness.flash->GotoFrame(20);
  ASSERT_TRUE(harness.RunUntil([&] { return harness.Arguments("frame").size() == 4; }));
  harness.Evaluate("console.error('panicked at a test'); return 0;");
  // Four frames from each run. The test does not call GotoFrame again, so the second jump from
  // frame 1 to 21 comes from the host, which has to remember the frame and repeat it.
  ASSERT_TRUE(harness.RunUntil([&] { return harness.Arguments("frame").size() == 8; }));
  EXPECT_EQ(harness.Arguments("frame"),
            (std::vector<std::string>{"1", "21", "22", "23", "1", "21", "22", "23"}));
}

TEST(MovieControl, AMovieLoadsItsSiblingsRelativeToItsOwnFolder) {
  MovieHarness harness;
  harness.course.MakeFolder("parts");
  CommandMovie(kSwf6, {{"child", "loaded"}}).Write(harness.course.Path() + "parts/child.swf");
  swf::Movie movie(6);
  // The address is relative to the movie's folder, not to the page's. Loading into _level1 puts
  // the child above this movie instead of replacing it.
  movie.AddFrame(swf::Actions().GetURL("parts/child.swf", "_level1").Stop());
  harness.Play(movie);
  ASSERT_TRUE(harness.RunUntil([&] { return !harness.Arguments("child").empty(); }));
  EXPECT_EQ(harness.Arguments("child"), std::vector<std::string>{"loaded"});
}
