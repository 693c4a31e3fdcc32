// Figures for the movie control, printed, never asserted:
//  - exec to the first FSCommand served, for Ruffle's renderers side by side: each run starts this
//    program afresh as a child that plays a one-frame movie and exits when its FSCommand arrives;
//  - the FSCommand -> SetVariable -> echo round trip inside one running movie.
// Run under a display: tests/support/with-display.sh build/tests/bench/bench_movie [RUNS]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/MovieHarness.h"
#include "tests/support/TestMovies.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The child: play a movie whose frame 1 sends one FSCommand; exit as soon as it is served.
int FirstCommand(const std::string& renderer, const std::string& dataHome) {
  MovieHarness harness({.renderer = renderer}, dataHome);
  harness.flash->OnFSCommand = [&harness](TObject*, const WideString&, const WideString&) {
    harness.course.Remove();  // _exit skips the destructors
    harness.home.Remove();
    _exit(0);
  };
  harness.Play(CommandMovie({8, swf::Compression::None}, {{"first", ""}}));
  harness.RunUntil([] { return false; }, 60000);
  return 1;
}

// Milliseconds from spawning the child to its exit, or -1 when it failed.
double TimeChild(const std::string& self, const std::string& renderer, std::string dataHome) {
  std::string flag = "--first-command", value = renderer.empty() ? "default" : renderer;
  char* argv[] = {const_cast<char*>(self.c_str()), flag.data(), value.data(), dataHome.data(),
                  nullptr};
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double elapsed = Milliseconds(Clock::now() - start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

void PrintRow(const std::string& label, std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  std::printf("%-22s", label.c_str());
  for (double f : figures) std::printf(" %7.0f", f);
  if (!figures.empty())
    std::printf("   median %6.0f ms\n", figures[figures.size() / 2]);
  else
    std::printf("\n");
}

void ExecToFirstCommand(const std::string& self, const std::string& dataHome, int runs) {
  const std::vector<std::string> renderers = {"webgl", "canvas", ""};
  TimeChild(self, "canvas", dataHome);  // a fresh profile's first start is slower; leave it out
  std::vector<std::vector<double>> figures(renderers.size());
  for (int run = 0; run < runs; ++run)  // interleaved, so that drift hits every renderer alike
    for (size_t r = 0; r < renderers.size(); ++r)
      figures[r].push_back(TimeChild(self, renderers[r], dataHome));
  std::printf("exec to first FSCommand served, ms (sorted):\n");
  for (size_t r = 0; r < renderers.size(); ++r)
    PrintRow(renderers[r].empty() ? "default (wgpu-webgl)" : renderers[r], figures[r]);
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
  if (argc == 4 && std::string(argv[1]) == "--first-command")
    return FirstCommand(std::string(argv[2]) == "default" ? "" : argv[2], argv[3]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TempFolder home;  // one profile for every run, as a learner's is
  ExecToFirstCommand("/proc/self/exe", home.Path(), runs);
  RoundTrip(20);
  return 0;
}
