#pragma once
// The waveform text handed to the movie: "-" + (256 - byte k) for every 10,000 bytes of data.
#include <cstdint>

#include "platform/text/AnsiString.h"

inline constexpr int32_t kBytesPerPoint = 10000;

// Points for i = 0, 10000, 20000 ... below dataSize, point k from samples[k]; samples holds at
// least one byte per point.
WideString WaveformText(const unsigned char* samples, int32_t dataSize);
// The header's data size, kept within the file: 0 for a header read short or a negative size,
// and never more than the file's bytes.
int32_t UsableDataSize(const unsigned char* header, int32_t headerBytes, int32_t fileBytes);
// The number of points of that data size: one for every 10,000 bytes begun.
int32_t PointCount(int32_t dataSize);
// How many of the file's first bytes hold its header and its points.
int32_t BytesForPoints(int32_t dataSize, int32_t fileBytes);
