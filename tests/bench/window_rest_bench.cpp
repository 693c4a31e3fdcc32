// CPU of the host process, in per cent of one core, over ten seconds while its movie stands
// still (stopped on frame 21): a window at rest should use next to none. Printed, never asserted.
// Each executable given is measured in turn, in as many rounds as asked, so that figures of two
// builds come from the same moments of a shared machine.
// Run under a display:
//   tests/support/with-display.sh build/tests/bench/bench_window_rest [ROUNDS [EXECUTABLE...]]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

constexpr int kSettleSeconds = 2;
constexpr int kMeasureSeconds = 10;

swf::Movie StoppedMovie() {
  swf::Movie movie(8);
  movie.AddFrame(swf::Actions().Stop()).AddFrames(19);  // start-up's jump goes on to frame 21
  movie.AddFrame(swf::Actions().FSCommand("openFile", "ready").Stop());
  return movie;
}

// User and system time of the process so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;  // state .. cmajflt
  unsigned long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One run: the host on a stopped movie; -1 when the movie never got going.
double RestingCpuPercent(const std::string& executable, FakePrograms& programs) {
  CourseCopy course(MARUNE_SOURCE_DIR, executable);
  StoppedMovie().Write(course.Path() + "version.txt");
  const size_t runsBefore = programs.Runs("xdg-open").size();
  HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
  if (!programs.WaitForRuns("xdg-open", runsBefore + 1, 60000)) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
  const double before = CpuSeconds(host.pid());
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
  const double cpu = CpuSeconds(host.pid()) - before;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return 100.0 * cpu / wall;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  std::vector<std::string> executables(argv + std::min(argc, 2), argv + argc);
  if (executables.empty()) executables.push_back(MARUNE_EXECUTABLE);
  TempFolder home;
  setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
  FakePrograms programs;
  programs.Add("xdg-open");

  std::vector<std::vector<double>> figures(executables.size());
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < executables.size(); ++i) {
      const double percent = RestingCpuPercent(executables[i], programs);
      if (percent < 0) {
        std::printf("%s: the movie sent no FSCommand within 60 s\n", executables[i].c_str());
        return 1;
      }
      figures[i].push_back(percent);
    }
  std::printf("CPU of the host process over %d s on a stopped movie, %% of one core:\n",
              kMeasureSeconds);
  for (size_t i = 0; i < executables.size(); ++i) {
    std::sort(figures[i].begin(), figures[i].end());
    std::printf("  %s:", executables[i].c_str());
    for (double f : figures[i]) std::printf(" %.1f", f);
    std::printf("   median %.1f %%\n", figures[i][figures[i].size() / 2]);
  }
  return 0;
}
