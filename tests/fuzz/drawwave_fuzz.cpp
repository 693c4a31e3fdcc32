// "drawWave" over arbitrary recording files gives the text of the plain steps: read the whole
// file, take the header's data size within the bytes read, copy that many bytes and take one
// point per 10,000 of them. Both buffers are released.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestHost.h"
#include "voice/WaveHeader.h"
#include "voice/WaveformPoints.h"

namespace {

TestHost* host = nullptr;

// The input is the file's head; its last two bytes, when there are more than 44, also give a
// tail of filler up to 650 KB long, so that files of many points and headers announcing more or
// less than the file holds are all in reach.
std::string FileOf(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  if (size > 44) file.append(size_t{10} * (data[size - 2] | data[size - 1] << 8), data[size - 3]);
  return file;
}

std::string ReferenceText(const std::string& file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const auto length = static_cast<int64_t>(file.size());
  int64_t dataSize = 0;
  if (length >= kWaveHeaderSize)
    dataSize = std::clamp<int64_t>(ReadInt32(bytes, kDataSizeOffset), 0, length);
  const std::vector<unsigned char> samples(bytes, bytes + dataSize);
  std::string text;
  for (int64_t i = 0; i < dataSize; i += kBytesPerPoint)
    text += "-" + std::to_string(256 - samples[static_cast<size_t>(i / kBytesPerPoint)]);
  return text;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = new TestHost;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = FileOf(data, size);
  std::ofstream(host->course.Path() + "temp/fuzz.wav", std::ios::binary | std::ios::trunc)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  host->movie->variables.clear();
  Form1->ShockwaveFlash1FSCommand(Form1, u"drawWave", u" fuzz ");
  Check(Form1->WaveBuffer == nullptr && Form1->SampleBuffer == nullptr);
  Check(host->movie->variables.size() == 1);
  Check(host->movie->variables[0].second == ReferenceText(file));
  return 0;
}
