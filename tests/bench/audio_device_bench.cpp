// Figures of the wave-audio device: how soon capture runs after the record command, how long a
// stop and save of a 60-second recording take, CPU use and memory while recording. Test
// elements throughout; the start and CPU figures also on a private PulseAudio when one starts.
#include <glib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/GstWaveAudioDevice.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PrivatePulseAudio.h"
#include "tests/support/TempFolder.h"

namespace {

// With is-live=true the source is paced by the clock, and 441 samples a buffer is 10 ms of sound
// at 44,100 per second, which bounds how finely a start can be seen.
const char* kLiveSource = "audiotestsrc is-live=true wave=sine volume=0.5 samplesperbuffer=441";

double Now() { return double(g_get_monotonic_time()) / 1e6; }

// Size of the first ".spool" file found, or 0 when there is none, so 0 means "nothing on disk yet"
// to StartLatency whether the file is missing or still empty.
uint64_t SpoolSize(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".spool") return entry.file_size();
  return 0;
}

// `field` takes its colon along, as in "VmRSS:"; atol then skips the padding and stops at the
// unit. Gives -1 when no line starts with it.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return -1;
}

// User plus system time of all threads of this process; work done in another process, such as a
// sound server, is not in it.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Bench {
  explicit Bench(GstAudioElements elements)
      : player(nullptr, std::make_unique<GstWaveAudioDevice>(std::move(elements))) {
    // The file is a header with no samples after it, so the player has a wave file to open before
    // it records.
    const WaveHeaderBytes h = BuildWaveHeader({1, 16, 44100}, 0);
    player.FileName = temp.Write("lesson1.wav", std::string(h.begin(), h.end()));
    // The handler keeps `this`, so a Bench has to stay where it was constructed.
    player.OnNotify = [this](TObject*) { ++notices; };
  }
  // Declared before the player, so the folder exists before the player is built and is removed
  // only after the player is gone.
  TempFolder temp;
  TMediaPlayer player;
  int notices = 0;
};

// From the record command (with the open before it, as "mic" does) to the first sound on disk.
void StartLatency(const char* label, const GstAudioElements& elements) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    Bench bench(elements);
    // Each run has a fresh Bench, and the clock starts before Open, so the cost of opening is in
    // every figure.
    const double start = Now();
    bench.player.Open();
    bench.player.StartRecording();
    const double issued = Now();
    // Turns the loop without blocking, so the spool is looked at between turns. After 10 s the
    // wait ends, and the run then counts as about 10,000 ms.
    while (SpoolSize(bench.temp.Path()) == 0 && Now() - start < 10)
      g_main_context_iteration(nullptr, FALSE);
    times.push_back((Now() - start) * 1000);
    if (run == 0)
      std::printf("  %s: open+record calls return in %.1f ms\n", label, (issued - start) * 1000);
    bench.player.Close();
  }
  std::sort(times.begin(), times.end());
  std::printf("  %s: record command to capture running: min %.1f ms, median %.1f ms, max %.1f ms\n",
              label, times.front(), times[times.size() / 2], times.back());
}

void CpuWhileRecording(const char* label, const GstAudioElements& elements, int seconds) {
  Bench bench(elements);
  bench.player.Open();
  bench.player.StartRecording();
  // Taken after StartRecording, which leaves the opening out of the CPU figure.
  const double wall = Now(), cpu = CpuSeconds();
  RunMainLoopFor(seconds * 1000);
  // Divided by the measured time, not by `seconds`, as the loop may overrun: 0.05 s of CPU in 5.0
  // s prints 1.00 %. Several busy threads can pass 100 %.
  const double used = CpuSeconds() - cpu, elapsed = Now() - wall;
  bench.player.Stop();
  std::printf("  %s: CPU while recording: %.2f %% of one core over %.1f s\n", label,
              100 * used / elapsed, elapsed);
}

// A source faster than real time makes minutes of sound in seconds; it ends the recording by
// itself when the buffers run out, as a stop would.
void FastRecording(Bench& bench) {
  bench.player.Open();
  bench.player.StartRecording();
  RunMainLoopUntil([&] { return bench.notices > 0; }, 600000);
}

// 100 buffers of 441 samples are 44,100 samples, one second of sound, so 60 seconds ask for 6,000
// buffers.
GstAudioElements FastSource(int seconds) {
  return {.source =
              "audiotestsrc is-live=false wave=sine volume=0.5 samplesperbuffer=441 "
              "num-buffers=" +
              std::to_string(seconds * 100),
          .sink = "fakesink"};
}

void StopToSaved() {
  Bench bench(FastSource(60));
  FastRecording(bench);
  // The recording is already complete here, so only Stop and Save are timed.
  const double start = Now();
  bench.player.Stop();
  bench.player.Save();
  const double took = (Now() - start) * 1000;
  std::printf("  stop to saved file, 60 s recording (%ju bytes, fast test source): %.1f ms\n",
              uintmax_t(std::filesystem::file_size(bench.temp.Path() + "lesson1.wav")), took);
}

// Half an hour of 16-bit mono at 44,100 per second is about 159 MB, so sound held in memory
// instead of on disk would show plainly in the peak.
void MemoryWhileRecording() {
  const int seconds = 1800;  // half an hour of sound
  Bench bench(FastSource(seconds));
  const long before = StatusKb("VmRSS:");
  long peak = before;
  bench.player.Open();
  bench.player.StartRecording();
  const double start = Now();
  // FastRecording's wait is written out here because the resident size must be sampled after each
  // turn of the loop.
  while (bench.notices == 0 && Now() - start < 600) {
    g_main_context_iteration(nullptr, FALSE);
    peak = std::max(peak, StatusKb("VmRSS:"));
  }
  std::printf(
      "  memory while recording %d s of sound (%.0f MB spooled): resident %ld kB before, "
      "%ld kB at most while recording\n",
      seconds, double(SpoolSize(bench.temp.Path())) / 1e6, before, peak);
  bench.player.Close();
}

}  // namespace

int main() {
  gst_init(nullptr, nullptr);
  // With sync=true the sink keeps to the clock too, where a plain fakesink takes buffers as fast
  // as they come.
  const GstAudioElements test{.source = kLiveSource, .sink = "fakesink sync=true"};
  std::printf("wave-audio device\n");
  StartLatency("test source", test);
  CpuWhileRecording("test source", test, 5);
  StopToSaved();
  MemoryWhileRecording();
  try {
    PrivatePulseAudio server;
    // Set before the player opens, since the PulseAudio client library looks the server up in the
    // environment when it connects.
    setenv("PULSE_SERVER", server.ServerAddress().c_str(), 1);
    StartLatency("private pulseaudio", GstAudioElements{});
    CpuWhileRecording("private pulseaudio", GstAudioElements{}, 5);
  } catch (const std::exception& e) {
    std::printf("  private pulseaudio: not measured (%s)\n", e.what());
  }
  return 0;
}
