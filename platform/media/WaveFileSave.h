#pragma once
// Writes a whole wave file, header and sound, beside the target and renames it into place, so a
// save that fails leaves the old file as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/WaveFileHeader.h"

// A stretch of sound held in an open file.
struct SoundSegment {
  int fd;
  uint64_t offset;
  uint64_t size;
};

// False, with nothing changed at `path`, when any step fails.
bool SaveWaveFile(const std::string& path, const WaveFormat& format,
                  const std::vector<SoundSegment>& sound);
