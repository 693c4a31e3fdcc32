// Figures for the movie control, printed, never asserted:
//  - CPU per process (host, web process, network process) over ten seconds for a still movie, an
//    animated one and the animated one under a window that covers it, under each candidate
//    drawing setting, side by side;
//  - exec to the first frame drawn and to the first FSCommand, and the host's jump to frame 21
//    after the movie is ready, for today's setting and the chosen one: each run starts this
//    program afresh as a child;
//  - how each candidate's picture differs from today's, on a test movie and the demo movie;
//  - the FSCommand -> SetVariable -> echo round trip inside one running movie.
// Run under a display: tests/support/with-display.sh build/tests/bench/bench_movie [RUNS
// [cpu|fidelity]]
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/flash/GObjectRef.h"
#include "tests/support/MovieHarness.h"
#include "tests/support/ProcessTree.h"
#include "tests/support/TestMovies.h"
#include "tests/support/WidgetPicture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The settings that draw the movie, as the page and the view take them.
struct Candidate {
  const char* label;
  RuffleOptions options;
};

const std::vector<Candidate>& Candidates() {
  static const std::vector<Candidate> candidates = {
      // Every frame drawn; the first is today's picture, which the others are compared with.
      {"webgl", {.renderer = "webgl", .accelerated = true, .holdUnchangedFrames = false}},
      {"webgl never", {.renderer = "webgl", .accelerated = false, .holdUnchangedFrames = false}},
      {"canvas", {.renderer = "canvas", .accelerated = true, .holdUnchangedFrames = false}},
      {"canvas never", {.renderer = "canvas", .accelerated = false, .holdUnchangedFrames = false}},
      {"canvas never low",
       {.renderer = "canvas",
        .quality = "low",
        .accelerated = false,
        .holdUnchangedFrames = false}},
      {"webgl never medium",
       {.renderer = "webgl",
        .quality = "medium",
        .accelerated = false,
        .holdUnchangedFrames = false}},
      {"webgl never low",
       {.renderer = "webgl", .quality = "low", .accelerated = false, .holdUnchangedFrames = false}},
      {"wgpu never",
       {.renderer = "wgpu-webgl", .accelerated = false, .holdUnchangedFrames = false}},
      // Frames whose WebGL calls are the last drawn frame's held back.
      {"webgl held", {.renderer = "webgl", .accelerated = true}},
      {"webgl never held", {.renderer = "webgl", .accelerated = false}},
      {"chosen", {}},  // what this machine gets
  };
  return candidates;
}

// Start-up's movie: frame 1 draws a red box and says "first", then stops; the host's jump to
// frame 21 (queued before the movie is ready, as FormShow queues it) makes it say "jump".
swf::Movie StartUpMovie() {
  using swf::Actions;
  auto n = [](int value) { return Actions().PushInt(value); };
  auto call = [](const std::string& method, std::vector<Actions> arguments) {
    return Actions().CallMethod(Actions().GetVariable("_root"), method, arguments).Pop();
  };
  Actions draw = call("beginFill", {n(0xff0000), n(100)});
  for (auto [x, y] : {std::pair{0, 0}, {550, 0}, {550, 400}, {0, 400}, {0, 0}})
    draw.Append(call(x == 0 && y == 0 && draw.Empty() ? "moveTo" : "lineTo", {n(x), n(y)}));
  swf::Movie movie(8);
  movie.AddFrame(draw.Append(call("endFill", {})).FSCommand("first", "").Stop()).AddFrames(19);
  movie.AddFrame(Actions().FSCommand("jump", "").Stop());
  return movie;
}

long long Now() { return Clock::now().time_since_epoch().count(); }  // the system's steady clock

// The child: start the movie as FormShow does; print when the first frame showed, the first
// FSCommand, the ready call and the jump's FSCommand arrived (steady clock, nanoseconds).
int FirstCommand(size_t candidate, const std::string& dataHome) {
  MovieHarness harness(Candidates()[candidate].options, dataHome);
  long long first = 0, jump = 0, ready = 0, drawn = 0;
  harness.flash->OnFSCommand = [&](TObject*, const WideString& command, const WideString&) {
    (command == u"first" ? first : jump) = Now();
  };
  harness.Play(StartUpMovie());
  harness.flash->GotoFrame(20);
  harness.RunUntil(
      [&] {
        if (!ready && harness.backend->Ready()) ready = Now();
        // Looked at every 10 ms: reading the screen back on every turn would slow the loop.
        static Clock::time_point looked;
        if (!drawn && Clock::now() - looked > std::chrono::milliseconds(10)) {
          looked = Clock::now();
          const Picture picture = WidgetPicture(harness.backend->Widget());
          if (!picture.pixels.empty() &&
              picture.At(picture.width / 2, picture.height / 2) == Rgb{255, 0, 0})
            drawn = Now();
        }
        return first && jump && drawn;
      },
      60000);
  std::printf("%lld %lld %lld %lld\n", drawn, first, ready, jump);
  return first && jump && drawn ? 0 : 1;
}

// Starts this program again with `arguments`; its output comes to `output`. -1 when it failed.
pid_t SpawnSelf(const std::string& self, std::vector<std::string> arguments, int& output) {
  std::vector<char*> argv = {const_cast<char*>(self.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  output = out[0];
  return pid;
}

struct StartUpFigures {
  double drawn = -1, first = -1, readyToJump = -1;
};

StartUpFigures TimeChild(const std::string& self, size_t candidate, const std::string& dataHome) {
  const long long start = Now();
  int output = -1;
  const pid_t pid =
      SpawnSelf(self, {"--first-command", std::to_string(candidate), dataHome}, output);
  StartUpFigures figures;
  char buffer[256] = {};
  if (pid > 0) {
    size_t got = 0;
    for (ssize_t n;
         got < sizeof buffer - 1 && (n = read(output, buffer + got, sizeof buffer - 1 - got)) > 0;)
      got += static_cast<size_t>(n);
    int status = 0;
    waitpid(pid, &status, 0);
    long long drawn = 0, first = 0, ready = 0, jump = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(buffer, "%lld %lld %lld %lld", &drawn, &first, &ready, &jump) == 4)
      figures = {(drawn - start) / 1e6, (first - start) / 1e6, (jump - ready) / 1e6};
  }
  if (output >= 0) close(output);
  return figures;
}

void PrintRow(const std::string& label, std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  std::printf("%-26s", label.c_str());
  for (double f : figures) std::printf(" %7.0f", f);
  if (!figures.empty())
    std::printf("   median %6.0f ms\n", figures[figures.size() / 2]);
  else
    std::printf("\n");
}

// Today's setting against the one chosen for this machine, in turn, so that the machine's load
// hits both alike.
void StartUp(const std::string& self, const std::string& dataHome, int runs) {
  const std::vector<size_t> compared = {0, Candidates().size() - 1};
  TimeChild(self, 0, dataHome);  // a fresh profile's first start is slower; leave it out
  std::vector<std::vector<StartUpFigures>> figures(compared.size());
  for (int run = 0; run < runs; ++run)
    for (size_t c = 0; c < compared.size(); ++c)
      figures[c].push_back(TimeChild(self, compared[c], dataHome));
  std::printf("start-up, ms (sorted); one movie frame is 33 ms:\n");
  for (size_t c = 0; c < compared.size(); ++c) {
    const std::string label = c == 0 ? "today's setting" : "chosen setting";
    std::vector<double> drawn, first, jump;
    for (const StartUpFigures& f : figures[c]) {
      drawn.push_back(f.drawn);
      first.push_back(f.first);
      jump.push_back(f.readyToJump);
    }
    PrintRow(label + ": first frame", drawn);
    PrintRow(label + ": first command", first);
    PrintRow(label + ": ready to jump", jump);
  }
}

constexpr int kWarmUpMs = 5000, kMeasuredMs = 10000;

// What is measured: a still movie, a moving one, and the moving one under another window that
// covers the whole screen.
struct Scene {
  const char* label;
  bool animated, covered;
};
constexpr Scene kScenes[] = {
    {"still", false, false}, {"animated", true, false}, {"covered", true, true}};

// Another window over the whole screen, from now on.
GObjectRef<GtkWidget> Cover() {
  GObjectRef<GtkWidget> cover(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
  GdkRectangle screen;
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  gtk_window_move(GTK_WINDOW(cover.get()), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(cover.get()), screen.width, screen.height);
  gtk_widget_show(cover.get());
  return cover;
}

// The child: play the movie for the warm-up and the measured time, then print the laps' rate.
int PlayFor(size_t candidate, const Scene& scene, const std::string& dataHome) {
  MovieHarness harness(Candidates()[candidate].options, dataHome);
  const GObjectRef<GtkWidget> cover = scene.covered ? Cover() : GObjectRef<GtkWidget>();
  std::vector<Clock::time_point> laps;
  harness.flash->OnFSCommand = [&](TObject*, const WideString&, const WideString&) {
    laps.push_back(Clock::now());
  };
  harness.Play(DrawingMovie(scene.animated));
  const auto start = Clock::now();
  harness.RunUntil([] { return false; }, kWarmUpMs + kMeasuredMs);
  double fps = 0;
  std::vector<Clock::time_point> measured;
  for (auto lap : laps)
    if (lap - start > std::chrono::milliseconds(kWarmUpMs)) measured.push_back(lap);
  if (measured.size() > 1)
    fps = 30.0 * (measured.size() - 1) / (Milliseconds(measured.back() - measured.front()) / 1000);
  std::printf("%.1f\n", fps);
  if (cover.get()) gtk_widget_destroy(cover.get());
  return 0;
}

struct CpuFigures {
  std::map<std::string, double> percent;  // by process name
  double total = 0;
  std::string fps;
};

CpuFigures MeasureCpu(const std::string& self, size_t candidate, size_t scene,
                      const std::string& dataHome) {
  int output = -1;
  const pid_t pid = SpawnSelf(
      self, {"--play", std::to_string(candidate), std::to_string(scene), dataHome}, output);
  CpuFigures figures;
  if (pid < 0) return figures;
  std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
  std::map<pid_t, long long> before;
  for (pid_t p : ProcessFamily(pid)) before[p] = CpuTicks(p);
  std::this_thread::sleep_for(std::chrono::milliseconds(kMeasuredMs));
  const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (pid_t p : ProcessFamily(pid)) {
    const std::string name = p == pid ? "host" : ProcessName(p);
    const double percent =
        100.0 * (CpuTicks(p) - before[p]) / ticksPerSecond / (kMeasuredMs / 1000.0);
    figures.percent[name] += percent;
    figures.total += percent;
  }
  char buffer[64] = {};
  const ssize_t got = read(output, buffer, sizeof buffer - 1);
  close(output);
  if (got > 0) figures.fps = std::string(buffer, strcspn(buffer, "\n"));
  waitpid(pid, nullptr, 0);
  return figures;
}

void CpuPerCandidate(const std::string& self, const std::string& dataHome) {
  std::printf("CPU in %% of one core over %d s (after %d s), per process:\n", kMeasuredMs / 1000,
              kWarmUpMs / 1000);
  std::printf("%-18s %-8s %7s %9s %9s %7s %6s\n", "candidate", "movie", "host", "web", "network",
              "total", "fps");
  const char* only =
      getenv("MARUNE_BENCH_CANDIDATES");  // a comma list of indexes, for a quick look
  for (size_t scene = 0; scene < std::size(kScenes); ++scene)
    for (size_t c = 0; c < Candidates().size(); ++c) {
      if (only &&
          !strstr((std::string(",") + only + ",").c_str(), ("," + std::to_string(c) + ",").c_str()))
        continue;
      CpuFigures f = MeasureCpu(self, c, scene, dataHome);
      std::printf("%-18s %-8s %7.1f %9.1f %9.1f %7.1f %6s\n", Candidates()[c].label,
                  kScenes[scene].label, f.percent["host"], f.percent["WebKitWebProces"],
                  f.percent["WebKitNetworkPr"], f.total,
                  kScenes[scene].animated ? f.fps.c_str() : "-");
      std::fflush(stdout);
    }
}

// A stage with what renderers are known to differ on: a gradient, alpha, a mask, a filter and
// device text.
swf::Movie FidelityMovie() {
  using swf::Actions;
  auto n = [](int value) { return Actions().PushInt(value); };
  auto call = [](const std::string& object, const std::string& method,
                 std::vector<Actions> arguments) {
    return Actions().CallMethod(Actions().GetVariable(object), method, arguments).Pop();
  };
  auto clip = [&](const std::string& name, int depth, int x, int y) {
    return call("_root", "createEmptyMovieClip", {Actions().PushString(name), n(depth)})
        .SetVariable("_root." + name + "._x", n(x))
        .SetVariable("_root." + name + "._y", n(y));
  };
  auto rect = [&](const std::string& path, int w, int h) {
    Actions a;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}})
      a.Append(call(path, x == 0 && y == 0 && a.Empty() ? "moveTo" : "lineTo", {n(x), n(y)}));
    return a.Append(call(path, "endFill", {}));
  };
  Actions a;
  a.Append(clip("gradient", 1, 20, 20))
      .Append(call("_root.gradient", "beginGradientFill",
                   {Actions().PushString("linear"), Actions().InitArray({n(0xff0000), n(0x0000ff)}),
                    Actions().InitArray({n(100), n(100)}), Actions().InitArray({n(0), n(255)}),
                    Actions().InitObject({{"matrixType", Actions().PushString("box")},
                                          {"x", n(0)},
                                          {"y", n(0)},
                                          {"w", n(240)},
                                          {"h", n(120)},
                                          {"r", n(0)}})}))
      .Append(rect("_root.gradient", 240, 120));
  a.Append(clip("alpha", 2, 160, 80))
      .Append(call("_root.alpha", "beginFill", {n(0x00aa00), n(100)}))
      .Append(rect("_root.alpha", 160, 100))
      .SetVariable("_root.alpha._alpha", n(50));
  a.Append(clip("masked", 3, 300, 20))
      .Append(call("_root.masked", "beginFill", {n(0xff8800), n(100)}))
      .Append(rect("_root.masked", 200, 200))
      .Append(clip("mask", 4, 340, 60))
      .Append(call("_root.mask", "beginFill", {n(0), n(100)}))
      .Append(rect("_root.mask", 80, 80))
      .Append(call("_root.masked", "setMask", {Actions().GetVariable("_root.mask")}));
  a.Append(clip("blurred", 5, 40, 220))
      .Append(call("_root.blurred", "beginFill", {n(0x8800cc), n(100)}))
      .Append(rect("_root.blurred", 120, 60))
      .SetVariable(
          "_root.blurred.filters",
          Actions().InitArray({Actions().New("flash.filters.BlurFilter", {n(12), n(12), n(2)})}));
  swf::Movie movie(8);
  movie.AddTextField({.name = "text",
                      .text = "MaRuNe",
                      .x = 220,
                      .y = 300,
                      .width = 300,
                      .height = 60,
                      .font = "_sans",
                      .fontSize = 28});
  movie.AddFrame(a.SetVariable("_root.text.text", "汉语一级 MaRuNe").FSCommand("drawn", "").Stop());
  return movie;
}

void WritePicture(const Picture& picture, const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fprintf(f, "P6 %d %d 255\n", picture.width, picture.height);
    std::fwrite(picture.pixels.data(), 3, picture.pixels.size(), f);
    std::fclose(f);
  }
}

// The picture of each candidate against today's ("webgl" with WebKit's compositing).
void Fidelity(const std::string& demoMovie) {
  const char* folder = getenv("MARUNE_BENCH_PICTURES");  // a folder for the pictures, if given
  std::printf("pixels differing from today's picture by more than 24 in a channel:\n");
  std::printf("%-18s %12s %12s\n", "candidate", "test movie", "demo movie");
  std::vector<Picture> today(2);
  for (size_t c = 0; c < Candidates().size(); ++c) {
    std::printf("%-18s", Candidates()[c].label);
    for (int m = 0; m < 2; ++m) {
      MovieHarness harness(Candidates()[c].options);
      if (m == 0) {
        harness.Play(FidelityMovie());
      } else {
        std::ifstream in(demoMovie, std::ios::binary);
        harness.course.Write("version.txt", std::string(std::istreambuf_iterator<char>(in), {}));
        harness.flash->SetMovie(AnsiToWide(harness.course.Path() + "version.txt"));
        harness.flash->GotoFrame(20);
      }
      harness.RunUntil([&] { return harness.backend->Ready(); });
      harness.RunUntil([] { return false; }, 2000);  // drawn and settled
      const Picture picture = WidgetPicture(harness.backend->Widget());
      if (folder)
        WritePicture(picture, std::string(folder) + "/" + std::to_string(c) + "-" +
                                  (m == 0 ? "test" : "demo") + ".ppm");
      if (c == 0) today[m] = picture;
      const int differing = picture.Differences(today[m], 24);
      std::printf(" %11.2f%%", 100.0 * differing / std::max<size_t>(picture.pixels.size(), 1));
      std::fflush(stdout);
    }
    std::printf("\n");
  }
}

void RoundTrip(int rounds) {
  MovieHarness harness;
  swf::Movie movie = EchoMovie({8, swf::Compression::None}, {"_root.value"});
  movie.frameRate = 60;
  harness.Play(movie);
  harness.RunUntil([&] { return harness.commands.size() >= 1; });
  std::vector<double> figures;
  for (int round = 0; round < rounds; ++round) {
    const size_t before = harness.commands.size();
    const auto start = Clock::now();
    harness.flash->SetVariable(u"_root.value", AnsiToWide(std::to_string(round)));
    harness.flash->SetVariable(u"_root.done", u"1");
    if (!harness.RunUntil([&] { return harness.commands.size() > before; })) break;
    figures.push_back(Milliseconds(Clock::now() - start));
  }
  std::printf("SetVariable -> echo FSCommand round trip at 60 fps, ms (sorted):\n");
  PrintRow("round trip", figures);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--play")
    return PlayFor(std::strtoul(argv[2], nullptr, 10),
                   kScenes[std::min<size_t>(std::strtoul(argv[3], nullptr, 10), 2)], argv[4]);
  if (argc == 4 && std::string(argv[1]) == "--first-command")
    return FirstCommand(std::strtoul(argv[2], nullptr, 10), argv[3]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TempFolder home;  // one profile for every run, as a learner's is
  if (argc > 2 && std::string(argv[2]) == "fidelity") {
    Fidelity(MARUNE_DEMO_MOVIE);
    return 0;
  }
  if (argc > 2 && std::string(argv[2]) == "cpu") {
    CpuPerCandidate("/proc/self/exe", home.Path());
    return 0;
  }
  StartUp("/proc/self/exe", home.Path(), runs);
  RoundTrip(20);
  return 0;
}
