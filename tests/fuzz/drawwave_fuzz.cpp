// "drawWave" over arbitrary recording files: the points stay within the bytes read, every point
// lies between 1 and 256, and both buffers are released.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/TestHost.h"
#include "voice/WaveHeader.h"
#include "voice/WaveformPoints.h"

namespace {

TestHost* host = nullptr;

// How many points the file can give: one per 10,000 bytes of the data size kept within the bytes.
size_t ExpectedPoints(const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(kWaveHeaderSize)) return 0;
  const int64_t announced = ReadInt32(data, kDataSizeOffset);
  const int64_t usable = std::min<int64_t>(std::max<int64_t>(announced, 0), size);
  return static_cast<size_t>((usable + kBytesPerPoint - 1) / kBytesPerPoint);
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckPoints(const std::string& text, size_t expected) {
  size_t points = 0;
  for (size_t at = 0; at < text.size(); ++points) {
    Check(text[at] == '-');
    const size_t end = text.find('-', at + 1);
    const int value = std::stoi(text.substr(at + 1, end - at - 1));
    Check(value >= 1 && value <= 256);
    at = end == std::string::npos ? text.size() : end;
  }
  Check(points == expected);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = new TestHost;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(host->course.Path() + "temp/fuzz.wav", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  host->movie->variables.clear();
  Form1->ShockwaveFlash1FSCommand(Form1, u"drawWave", u" fuzz ");
  Check(Form1->WaveBuffer == nullptr && Form1->SampleBuffer == nullptr);
  Check(host->movie->variables.size() == 1);
  CheckPoints(host->movie->variables[0].second, ExpectedPoints(data, size));
  return 0;
}
