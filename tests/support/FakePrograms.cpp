#include "tests/support/FakePrograms.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

FakePrograms::FakePrograms() {
  const char* path = std::getenv("PATH");
  oldPath_ = path ? path : "";
  setenv("PATH", (bin_.Path() + ":" + oldPath_).c_str(), 1);
}

FakePrograms::~FakePrograms() { setenv("PATH", oldPath_.c_str(), 1); }

// Each run is one record: the folder, then every argument, each ended by a NUL byte, and a
// final NUL; the record is written whole with one rename so that a reader never sees half of it.
// Records are named by the time the run started and its pid, so that runs at the same moment
// (an opener that is not waited for) each keep their own.
void FakePrograms::Add(const std::string& name, const std::string& then) {
  const std::string log = bin_.Path() + name + ".runs";
  std::ofstream script(bin_.Path() + name);
  script << "#!/bin/sh\n"
         << "n=$(date +%s%N)-$$\n"
         << "mkdir -p '" << log << "'\n"
         << "tmp='" << log << "/.tmp'$$\n"
         << "{ printf '%s\\0' \"$PWD\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > "
            "\"$tmp\"\n"
         << "mv \"$tmp\" '" << log << "'/\"$n\"\n"
         << then << "\n";
  script.close();
  chmod((bin_.Path() + name).c_str(), 0755);
}

std::vector<ProgramRun> FakePrograms::Runs(const std::string& name) const {
  std::vector<ProgramRun> runs;
  const std::filesystem::path log = bin_.Path() + name + ".runs";
  if (!std::filesystem::exists(log)) return runs;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(log))
    if (entry.path().filename().string()[0] != '.') files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::istringstream fields(content.str());
    ProgramRun run;
    std::string field;
    std::getline(fields, run.currentFolder, '\0');
    while (std::getline(fields, field, '\0')) run.arguments.push_back(field);
    runs.push_back(run);
  }
  return runs;
}

bool FakePrograms::WaitForRuns(const std::string& name, size_t count, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Runs(name).size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
