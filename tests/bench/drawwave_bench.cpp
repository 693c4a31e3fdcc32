// "drawWave" on a 60-second and a 10-minute recording: time per command and the peak of heap
// memory that the command adds. Prints figures; asserts nothing.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "tests/support/TestHost.h"
#include "voice/WaveHeader.h"

namespace {

// Both counters are initialized at compile time, so they already work for allocations made by
// static constructors before main.
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

// Adds the block and raises the peak if the new total passes it. A failed exchange reloads `peak`,
// so the loop ends once this thread has stored its total or another has stored one at least as
// high.
void Count(void* block) {
  const size_t now = liveBytes += malloc_usable_size(block);
  size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

void* Allocate(size_t size) {
  // malloc(0) may return null, which operator new must not do, so an empty request takes one byte.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  Count(block);
  return block;
}

void Release(void* block) {
  if (!block) return;
  // The usable size is read before the free, and is the same number Count added, so the total
  // balances even where malloc rounded the request up.
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}

// A recording in the host's format, 44,100 samples per second, 2 bytes each.
void WriteRecording(const std::string& path, int seconds) {
  // 60 seconds give 5,292,000 bytes; an int32_t holds up to about 24,347 seconds.
  const int32_t dataSize = seconds * 44100 * 2;
  WaveHeaderBytes header = MakeWaveHeader(1, 16, 44100);
  // Lowest byte first, as WAVE files need: 5,292,000 is written as E0 BF 50 00.
  for (int i = 0; i < 4; ++i)
    header[kDataSizeOffset + i] = static_cast<unsigned char>(dataSize >> (8 * i));
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(header.data()), kWaveHeaderSize);
  const std::string second(44100 * 2, '\x40');
  // One second is written over and over, so the fixture never holds the whole recording in memory.
  for (int i = 0; i < seconds; ++i)
    file.write(second.data(), static_cast<std::streamsize>(second.size()));
}

// The median time of `work` over `runs` runs and the largest heap it added in any of them.
template <class Work>
void Time(int runs, Work work, double& medianMs, size_t& peakAdded) {
  std::vector<double> times;
  peakAdded = 0;
  for (int i = 0; i < runs; ++i) {
    const size_t before = liveBytes.load();
    // The peak is pulled down to what is live now, so the difference after `work` is the height
    // this run reached above its own start.
    peakBytes = before;
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    peakAdded = std::max(peakAdded, peakBytes.load() - before);
  }
  std::sort(times.begin(), times.end());
  medianMs = times[times.size() / 2];
}

// What reading the whole file costs by itself, with nothing else done.
void BareRead(const std::string& path) {
  // Opened at the end, so tellg gives the file's size before the read goes back to the start.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::vector<char> bytes(static_cast<size_t>(file.tellg()));
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Measure(TestHost& host, const char* label, int seconds, int runs) {
  const std::string path = host.course.Path() + "temp/bench.wav";
  WriteRecording(path, seconds);
  double drawMs = 0, readMs = 0;
  size_t drawPeak = 0, readPeak = 0;
  Time(
      runs,
      [&] {
        // Drops the previous run's text, so that the list doesn't grow from run to run and entry 0
        // below belongs to the last run.
        host.movie->variables.clear();
        Form1->DrawWave("bench");
      },
      drawMs, drawPeak);
  Time(
      runs, [&] { BareRead(path); }, readMs, readPeak);
  const size_t points = host.movie->variables.empty() ? 0 : host.movie->variables[0].second.size();
  std::printf(
      "drawWave %-7s: %8.3f ms, peak heap added %9.1f KiB, text of %zu characters "
      "(median of %d)\n",
      label, drawMs, drawPeak / 1024.0, points, runs);
  std::printf("  bare read   : %8.3f ms, peak heap added %9.1f KiB\n", readMs, readPeak / 1024.0);
}

}  // namespace

// These replace the operators for the whole program, the host's code included. Every form goes
// through the same pair, so the count balances; memory taken by calling malloc directly is not
// counted.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

int main() {
  TestHost host;
  // Odd numbers of runs give a true middle value: times[10] of 21, times[5] of 11.
  Measure(host, "60 s", 60, 21);
  Measure(host, "10 min", 600, 11);
  return 0;
}
