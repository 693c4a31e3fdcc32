// "drawWave" on a 60-second and a 10-minute recording: time per command and the peak of heap
// memory that the command adds. Prints figures; asserts nothing.
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "tests/support/TestHost.h"
#include "voice/WaveHeader.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void Count(void* block) {
  const size_t now = liveBytes += malloc_usable_size(block);
  size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

void* Allocate(size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  Count(block);
  return block;
}

void Release(void* block) {
  if (!block) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}

// A recording in the host's format, 44,100 samples per second, 2 bytes each.
void WriteRecording(const std::string& path, int seconds) {
  const int32_t dataSize = seconds * 44100 * 2;
  WaveHeaderBytes header = MakeWaveHeader(1, 16, 44100);
  for (int i = 0; i < 4; ++i)
    header[kDataSizeOffset + i] = static_cast<unsigned char>(dataSize >> (8 * i));
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(header.data()), kWaveHeaderSize);
  const std::string second(44100 * 2, '\x40');
  for (int i = 0; i < seconds; ++i)
    file.write(second.data(), static_cast<std::streamsize>(second.size()));
}

void Measure(TestHost& host, const char* label, int seconds, int runs) {
  WriteRecording(host.course.Path() + "temp/bench.wav", seconds);
  double total = 0;
  size_t peakAdded = 0;
  for (int i = 0; i < runs; ++i) {
    host.movie->variables.clear();
    const size_t before = liveBytes.load();
    peakBytes = before;
    const auto start = std::chrono::steady_clock::now();
    Form1->DrawWave("bench");
    total +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    peakAdded = std::max(peakAdded, peakBytes.load() - before);
  }
  const size_t points = host.movie->variables.empty() ? 0 : host.movie->variables[0].second.size();
  std::printf(
      "drawWave %-10s: %8.2f ms per command (%d runs), peak heap added %7.1f MiB, "
      "text of %zu characters\n",
      label, total / runs, runs, peakAdded / 1048576.0, points);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

int main() {
  TestHost host;
  Measure(host, "60 s", 60, 20);
  Measure(host, "10 min", 600, 5);
  return 0;
}
