// Figures for the whole host on the sample course's layout, printed, never asserted:
//  - exec of the real executable to the first FSCommand served (the movie's "openFile" on frame
//    21, seen when the opener starts);
//  - memory: resident set of the host and of every process it started (WebKit's web and network
//    processes) while the course plays.
// The FSCommand -> SetVariable -> movie round trip is bench_movie's second figure.
// Run under a display: tests/support/with-display.sh build/tests/bench/bench_lesson [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
double TimeRun(const CourseCopy& course, FakePrograms& programs, size_t& opened, bool last,
               const std::string& label) {
  const auto start = Clock::now();
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  if (!programs.WaitForRuns("xdg-open", ++opened, 60000)) return -1;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (last) {
    // Let the first frames settle, then look at what the playing course holds.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    PrintMemory(label, host.pid());
  }
  return ms;
}

}  // namespace

// bench_lesson [RUNS [OTHER_EXECUTABLE]]: with a second executable (an older build, say), the
// two run in turn, so that the machine's load hits both alike.
int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<std::string> executables = {MARUNE_EXECUTABLE};
  if (argc > 2) executables.push_back(argv[2]);
  TempFolder home;  // one profile for every run, as a learner's is
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  FakePrograms programs;
  programs.Add("xdg-open");
  std::vector<std::unique_ptr<CourseCopy>> courses;
  for (const std::string& executable : executables) {
    courses.push_back(std::make_unique<CourseCopy>(MARUNE_SOURCE_DIR, executable));
    FirstCommandMovie().Write(courses.back()->Path() + "version.txt");
  }

  size_t opened = 0;
  std::vector<std::vector<double>> figures(executables.size());
  for (int run = 0; run <= runs; ++run) {  // run 0 makes the profile and is left out
    for (size_t e = 0; e < executables.size(); ++e) {
      const double ms = TimeRun(*courses[e], programs, opened, run == runs, executables[e]);
      if (ms < 0) {
        std::printf("run %d of %s: no FSCommand within 60 s\n", run, executables[e].c_str());
        return 1;
      }
      if (run > 0) figures[e].push_back(ms);
    }
  }
  for (size_t e = 0; e < executables.size(); ++e) {
    std::sort(figures[e].begin(), figures[e].end());
    std::printf("exec of %s to the first FSCommand served, ms (sorted):", executables[e].c_str());
    for (double f : figures[e]) std::printf(" %.0f", f);
    std::printf("   median %.0f ms\n", figures[e][figures[e].size() / 2]);
  }
  return 0;
}
