#pragma once
// The 44-byte PCM WAVE header of an empty recording, which fixes the format a device records in.
#include <cstdint>

#include "platform/media/WaveFileHeader.h"

inline constexpr int kWaveHeaderSize = 44;
inline constexpr int kDataSizeOffset = 40;

WaveHeaderBytes MakeWaveHeader(uint16_t channels, uint16_t bitsPerSample, int32_t sampleRate);
// The signed little-endian 32-bit value at `offset`.
int32_t ReadInt32(const unsigned char* bytes, int offset);
