/*
 * Makes sine tones as complete wave files in memory, and reads saved files back as numbers whose
 * loudness can be measured. Samples are handled as fractions of full scale, so files of different
 * widths can be compared. Channels stay interleaved throughout.
 */
#include "tests/support/WaveFiles.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

void PutSample(std::string& out, uint16_t bits, double value) {
  // Values must lie within -1 to 1. At 16 bits 0.5 becomes 16384, stored low byte first; at 8 bits
  // it becomes 64, stored unsigned as 192.
  const double full = std::ldexp(1.0, bits - 1) - 1;
  const long long scaled = std::llround(value * full);
  if (bits == 8) {
    out.push_back(char(uint8_t(scaled + 128)));
    return;
  }
  for (int byte = 0; byte < bits / 8; ++byte) out.push_back(char(uint8_t(scaled >> (8 * byte))));
}

double GetSample(const unsigned char* p, uint16_t bits) {
  if (bits == 8) return (int(p[0]) - 128) / 128.0;
  int64_t value = 0;
  for (int byte = bits / 8 - 1; byte >= 0; --byte) value = value << 8 | p[byte];
  const int64_t sign = int64_t{1} << (bits - 1);
  // Restores the sign of a narrower number: 0xFFFF at 16 bits is 65535 - 65536 = -1.
  if (value & sign) value -= sign << 1;
  return double(value) / double(sign);
}

}  // namespace

std::string ToneWave(const WaveFormat& format, double seconds, double frequency, double amplitude) {
  const size_t frames = size_t(seconds * format.rate);
  std::string sound;
  for (size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * M_PI * frequency * double(i) / format.rate);
    for (int c = 0; c < format.channels; ++c) PutSample(sound, format.bits, value);
  }
  // The header states the size of the sound, so it is built last and put in front.
  const WaveHeaderBytes header = BuildWaveHeader(format, uint32_t(sound.size()));
  return std::string(header.begin(), header.end()) + sound;
}

SavedWave ReadSavedWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  SavedWave wave;
  wave.bytes = content.str();
  wave.layout = ReadWaveLayout(wave.bytes.data(), wave.bytes.size());
  return wave;
}

std::vector<double> SavedWave::Samples() const {
  const size_t width = layout.format.bits / 8;
  std::vector<double> samples;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + layout.dataOffset;
  // A partial sample at the end is left out.
  for (size_t at = 0; at + width <= layout.dataSize; at += width)
    samples.push_back(GetSample(data + at, layout.format.bits));
  return samples;
}

double Rms(const std::vector<double>& samples, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < samples.size(); ++i) sum += samples[i] * samples[i];
  // Divides by the full count, so a stretch past the end of the samples counts as silence.
  return count == 0 ? 0 : std::sqrt(sum / double(count));
}

double LoudestRms(const std::vector<double>& samples, size_t window) {
  double loudest = 0;
  // Windows overlap by half, so a sound lying across the border of two is still met by one in
  // between. Fewer samples than one window give 0.
  for (size_t from = 0; from + window <= samples.size(); from += window / 2)
    loudest = std::max(loudest, Rms(samples, from, window));
  return loudest;
}
