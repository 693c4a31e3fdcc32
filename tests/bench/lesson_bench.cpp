// Figures for the whole host on the sample course's layout, printed, never asserted:
//  - exec of the real executable to the first FSCommand served (the movie's "openFile" on frame
//    21, seen when the opener starts);
//  - memory: resident set of the host and of every process it started (WebKit's web and network
//    processes) while the course plays.
// The FSCommand -> SetVariable -> movie round trip is bench_movie's second figure.
// Run under a display: tests/support/with-display.sh build/tests/bench/bench_lesson [RUNS]
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CourseCopy.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostProcess.h"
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

// Parent of every process, from /proc.
std::map<pid_t, pid_t> Parents() {
  std::map<pid_t, pid_t> parents;
  DIR* proc = opendir("/proc");
  if (!proc) return parents;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[pid] = parent;
  }
  closedir(proc);
  return parents;
}

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

std::string Name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

void PrintMemory(pid_t host) {
  const std::map<pid_t, pid_t> parents = Parents();
  std::vector<pid_t> family = {host};
  for (size_t i = 0; i < family.size(); ++i)
    for (const auto& [pid, parent] : parents)
      if (parent == family[i]) family.push_back(pid);
  long total = 0;
  std::printf("resident memory while the course plays:\n");
  for (pid_t pid : family) {
    const long kb = RssKb(pid);
    total += kb;
    std::printf("  %-22s %8.1f MB\n", Name(pid).c_str(), kb / 1024.0);
  }
  std::printf("  %-22s %8.1f MB\n", "whole host", total / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  TempFolder home;  // one profile for every run, as a learner's is
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  FakePrograms programs;
  programs.Add("xdg-open");
  CourseCopy course(MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE);
  FirstCommandMovie().Write(course.Path() + "version.txt");

  std::vector<double> figures;
  for (int run = 0; run <= runs; ++run) {  // run 0 makes the profile and is left out
    const auto start = Clock::now();
    HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
    if (!programs.WaitForRuns("xdg-open", static_cast<size_t>(run) + 1, 60000)) {
      std::printf("run %d: no FSCommand within 60 s\n", run);
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (run > 0) figures.push_back(ms);
    if (run == runs) {
      // Let the first frames settle, then look at what the playing course holds.
      std::this_thread::sleep_for(std::chrono::seconds(3));
      PrintMemory(host.pid());
    }
  }
  std::sort(figures.begin(), figures.end());
  std::printf("exec of marune to the first FSCommand served, ms (sorted):");
  for (double f : figures) std::printf(" %.0f", f);
  std::printf("   median %.0f ms\n", figures[figures.size() / 2]);
  return 0;
}
