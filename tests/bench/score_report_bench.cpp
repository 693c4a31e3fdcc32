// One score report of a 1920 by 1080 screen: the capture, the compression and the whole report,
// beside libjpeg-turbo's own cjpeg with the same settings on the same picture. Prints figures.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/screen/DesktopWindow.h"
#include "platform/screen/TBitmap.h"
#include "platform/screen/TJPEGImage.h"
#include "platform/screen/TScreenDC.h"
#include "platform/ui/TApplication.h"
#include "score/ScoreReport.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/FixedSystemQueries.h"
#include "tests/support/ScreenPicture.h"
#include "tests/support/TempFolder.h"

// Times the capture, the compression and the whole report on one synthetic screen, then runs cjpeg
// on the same pixels. The order in main carries the data: the bitmap left by the last capture
// feeds both the compression and the PPM file that cjpeg reads. The byte comparison at the end
// means something only while the settings in Compress and RunCjpeg stay in step.
extern char** environ;

namespace {

// Odd, so the median is a real sample: 11 / 2 = 5 picks the sixth of eleven sorted times.
constexpr int kRuns = 11;

// Something like a lesson screen: soft gradients, flat panels and lines of fine "text".
Rgb LessonScreen(int x, int y) {
  if (y > 200 && y < 900 && x > 300 && x < 1600) {
    // At x = 302, y = 201: 201 % 24 = 9, 2717 % 11 = 0 and 302 % 90 = 32, so the pixel is ink.
    const bool ink = (y % 24 < 14) && ((x * 7 + y * 3) % 11 < 4) && (x % 90 < 80);
    return ink ? Rgb{30, 30, 40} : Rgb{250, 248, 240};
  }
  // At the far corner of 1920 by 1080 this gives 199, 224, 81; red would pass 255 from x = 2592.
  return {static_cast<uint8_t>(40 + x / 12), static_cast<uint8_t>(90 + y / 8),
          static_cast<uint8_t>(200 - x / 16)};
}

// The work runs kRuns times, so it must be repeatable; what its last run leaves behind stays for
// the caller.
double MedianMs(const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

void Capture(TBitmap& bitmap) {
  const TRect r = GetDesktopWindowRect();
  // Declared before the canvas that takes its address, so it is destroyed after it.
  const TScreenDC dc;
  TCanvas screen;
  screen.SetHandle(&dc);
  // Bottom and Right serve as height and width, which holds for a rectangle starting at 0, 0.
  bitmap.SetHeight(r.Bottom);
  bitmap.SetWidth(r.Right);
  bitmap.Canvas().CopyRect(r, screen, r);
}

void Compress(const TBitmap& bitmap, const std::string& path) {
  TJPEGImage jpeg;
  jpeg.CompressionQuality = 50;
  jpeg.Assign(bitmap);
  jpeg.SaveToFile(path);
}

void WritePpm(const TBitmap& bitmap, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << bitmap.Width() << " " << bitmap.Height() << "\n255\n";
  // Row by row, because P6 allows no padding between rows: 1920 pixels are exactly 5760 bytes.
  for (int y = 0; y < bitmap.Height(); ++y)
    out.write(reinterpret_cast<const char*>(bitmap.ScanLine(y)), 3 * bitmap.Width());
}

bool RunCjpeg(const std::string& ppm, const std::string& jpeg) {
  std::vector<std::string> words = {"cjpeg",     "-dct",     "float", "-quality", "50",
                                    "-baseline", "-outfile", jpeg,    ppm};
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // A missing program can also show up here, as a child that exits with 127.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
  int width = 0, height = 0;
  ScreenSize(width, height);
  const ScreenPicture picture(0, 0, width, height, LessonScreen);
  TempFolder work;
  FakePrograms programs;
  programs.Add("xdg-open");  // the mail hand-off reaches no real mail program

  PlatformBackends backends;
  auto system = std::make_unique<FixedSystemQueries>();
  system->specialFolders[CSIDL_DESKTOPDIRECTORY] = work.Path() + "Desktop";
  std::filesystem::create_directory(work.Path() + "Desktop");
  // The folders must be set before this move, which gives the object away.
  backends.System = std::move(system);
  TApplication application(std::move(backends));

  TBitmap bitmap;
  const double capture = MedianMs([&] { Capture(bitmap); });
  const std::string host = work.Path() + "host.jpg";
  const double compression = MedianMs([&] { Compress(bitmap, host); });
  std::vector<long> faults;
  const double report = MedianMs([&] {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    SendScoreReport();
    getrusage(RUSAGE_SELF, &after);
    faults.push_back(after.ru_minflt - before.ru_minflt);
    // Clears the desktop for the next run; this and the getrusage calls fall within the measured
    // time.
    std::filesystem::remove(work.Path() + "Desktop/score1.JPG");
  });
  std::sort(faults.begin(), faults.end());

  const std::string ppm = work.Path() + "screen.ppm", cjpeg = work.Path() + "cjpeg.jpg";
  WritePpm(bitmap, ppm);
  bool cjpegRan = true;
  // RunCjpeg stands first so that it runs each time, while one failure keeps the flag false.
  const double cjpegMs = MedianMs([&] { cjpegRan = RunCjpeg(ppm, cjpeg) && cjpegRan; });

  std::printf("score report of a %dx%d screen, median of %d runs\n", width, height, kRuns);
  std::printf("  capture (rectangle, display, bitmap copy)  %8.2f ms\n", capture);
  std::printf("  compression (assign, JPEG file)            %8.2f ms  %zu bytes\n", compression,
              static_cast<size_t>(std::filesystem::file_size(host)));
  std::printf("  whole report (name, snapshot, hand-off)    %8.2f ms  %ld page faults\n", report,
              faults[faults.size() / 2]);
  // Without a successful run the output may not exist, and file_size would throw.
  if (cjpegRan)
    std::printf("  cjpeg -dct float -quality 50 -baseline     %8.2f ms  %zu bytes, %s\n", cjpegMs,
                static_cast<size_t>(std::filesystem::file_size(cjpeg)),
                Bytes(cjpeg) == Bytes(host) ? "same bytes" : "different bytes");
  else
    std::printf("  cjpeg: not available\n");
  programs.WaitForRuns("xdg-open", kRuns);  // before their folder goes
  return 0;
}
