// Figures for the whole host on the sample course's layout, printed, never asserted:
//  - exec of the real executable to the first FSCommand served (the movie's "openFile" on frame
//    21, seen when the opener starts), paired in each round with a bare GTK window whose WebKit
//    view plays the same movie with the same ruffle.js (bare_page);
//  - memory: resident set of the host and of every process it started (WebKit's web and network
//    processes) while the course plays.
// The FSCommand -> SetVariable -> movie round trip is bench_movie's second figure.
// Run under a display: tests/support/with-display.sh build/tests/bench/bench_lesson [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CourseCopy.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostProcess.h"
#include "tests/support/ProcessTree.h"
#include "tests/support/TempFolder.h"
#include "tools/swf/SwfMovie.h"

namespace {

using Clock = std::chrono::steady_clock;

swf::Movie FirstCommandMovie() {
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().Stop()).AddFrames(19);  // start-up's jump goes on to frame 21
  movie.AddFrame(swf::Actions().FSCommand("openFile", "first"));
  movie.AddFrame(swf::Actions().GotoFrame(21).Play());  // and plays on
  movie.AddFrame(swf::Actions().GotoFrame(21).Play());
  return movie;
}

// The same movie for the bare page, which has no host to make start-up's jump: frame 1 makes it.
swf::Movie BareMovie() {
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().GotoFrame(20).Play()).AddFrames(19);
  movie.AddFrame(swf::Actions().FSCommand("openFile", "first"));
  movie.AddFrame(swf::Actions().GotoFrame(21).Play());
  movie.AddFrame(swf::Actions().GotoFrame(21).Play());
  return movie;
}

double Median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return figures[figures.size() / 2];
}

void PrintMemory(const std::string& label, pid_t host) {
  long total = 0;
  std::printf("%s: resident memory while the course plays (host's private dirty %.1f MB):\n",
              label.c_str(), PrivateDirtyKb(host) / 1024.0);
  for (pid_t pid : ProcessFamily(host)) {
    const long kb = ResidentKb(pid);
    total += kb;
    std::printf("  %-22s %8.1f MB\n", ProcessName(pid).c_str(), kb / 1024.0);
  }
  std::printf("  %-22s %8.1f MB\n", "whole host", total / 1024.0);
}

// Milliseconds from exec to the first FSCommand served; prints the memory after the last run.
double TimeRun(const std::string& executable, const std::string& folder, FakePrograms& programs,
               size_t& opened, bool last) {
  const auto start = Clock::now();
  HostProcess host(executable, folder, folder + "host.log");
  if (!programs.WaitForRuns("xdg-open", ++opened, 60000)) {
    std::ifstream log(folder + "host.log");
    std::printf("%s's output:\n%s\n", executable.c_str(),
                std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    return -1;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (last) {
    // Let the first frames settle, then look at what the playing course holds.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    PrintMemory(executable, host.pid());
  }
  return ms;
}

}  // namespace

// bench_lesson [RUNS [OTHER_EXECUTABLE...]]: with more executables (an older build, say), they
// run in turn, so that the machine's load hits both alike; the bare page runs in each round.
int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<std::string> executables = {MARUNE_EXECUTABLE};
  for (int a = 2; a < argc; ++a) executables.push_back(argv[a]);
  TempFolder home;  // one profile for every run, as a learner's is
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  FakePrograms programs;
  programs.Add("xdg-open");
  std::vector<std::unique_ptr<CourseCopy>> courses;
  std::vector<std::string> runnables, folders;  // the copies in the course folders
  for (const std::string& executable : executables) {
    courses.push_back(std::make_unique<CourseCopy>(MARUNE_SOURCE_DIR, executable));
    FirstCommandMovie().Write(courses.back()->Path() + "version.txt");
    runnables.push_back(courses.back()->Executable());
    folders.push_back(courses.back()->Path());
  }
  TempFolder bare;
  BareMovie().Write(bare.Path() + "version.txt");
  executables.push_back(MARUNE_BARE_PAGE);
  runnables.push_back(MARUNE_BARE_PAGE);
  folders.push_back(bare.Path());

  size_t opened = 0;
  std::vector<std::vector<double>> figures(executables.size());
  std::vector<std::vector<double>> ratios(executables.size());  // to the same round's bare page
  for (int run = 0; run <= runs; ++run) {  // run 0 makes the profile and is left out
    std::vector<double> round;
    for (size_t e = 0; e < executables.size(); ++e) {
      const double ms = TimeRun(runnables[e], folders[e], programs, opened, run == runs);
      if (ms < 0) {
        std::printf("run %d of %s: no FSCommand within 60 s\n", run, executables[e].c_str());
        return 1;
      }
      round.push_back(ms);
      if (run > 0) figures[e].push_back(ms);
    }
    for (size_t e = 0; run > 0 && e < executables.size(); ++e)
      ratios[e].push_back(round[e] / round.back());
  }
  for (size_t e = 0; e < executables.size(); ++e) {
    std::printf("exec of %s to the first FSCommand served, ms (in round order):",
                executables[e].c_str());
    for (double f : figures[e]) std::printf(" %.0f", f);
    std::printf("   median %.0f ms, median of the rounds' ratios to the bare page %.2f\n",
                Median(figures[e]), Median(ratios[e]));
  }
  return 0;
}
