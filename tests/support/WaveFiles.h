#pragma once
// Wave files for tests of the audio device: tones to play and the samples of saved recordings.
#include <string>
#include <vector>

#include "platform/media/WaveFileHeader.h"

// A 44-byte header followed by `seconds` of a sine tone at `amplitude` (0 to 1) of full scale.
std::string ToneWave(const WaveFormat& format, double seconds, double frequency = 440,
                     double amplitude = 0.5);

struct SavedWave {
  std::string bytes;  // the whole file
  WaveLayout layout;
  // The samples of every channel, scaled to -1 .. 1.
  std::vector<double> Samples() const;
};
// Reads a wave file; raises WaveHeaderError when it is not one.
SavedWave ReadSavedWave(const std::string& path);

// The root mean square of samples [from, from + count).
double Rms(const std::vector<double>& samples, size_t from, size_t count);
// The highest RMS over windows of `window` samples.
double LoudestRms(const std::vector<double>& samples, size_t window);
