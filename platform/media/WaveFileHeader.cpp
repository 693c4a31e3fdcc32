/*
 * Finds the format and the sample range of a PCM WAVE file by walking its RIFF chunks through a
 * caller's read function, and builds the 44-byte header for writing one. The walk collects the
 * layout first and checks the format's ranges afterwards, raising WaveHeaderError for a file it
 * cannot use. Sound held in memory takes the same walk through a small bounds-checked reader.
 * Numbers are put together byte by byte in little-endian order, whatever the host's own order.
 */
#include "platform/media/WaveFileHeader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint16_t kFormatPcm = 1;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

struct ChunkHeader {
  // The fifth byte stays zero, so the four copied characters can be compared with strcmp.
  char id[5] = {};
  uint32_t size = 0;
};

bool ReadExactly(const WaveReader& read, uint64_t offset, void* into, size_t size) {
  return read(offset, into, size) == size;
}

ChunkHeader ReadChunkHeader(const WaveReader& read, uint64_t offset) {
  uint8_t raw[8];
  if (!ReadExactly(read, offset, raw, sizeof raw))
    throw WaveHeaderError("a chunk header is cut off");
  ChunkHeader chunk;
  std::memcpy(chunk.id, raw, 4);
  chunk.size = Le32(raw + 4);
  return chunk;
}

void CheckRiffHeader(const WaveReader& read, uint64_t fileSize) {
  uint8_t raw[12];
  if (fileSize < sizeof raw || !ReadExactly(read, 0, raw, sizeof raw))
    throw WaveHeaderError("it is too short to be a wave file");
  if (std::memcmp(raw, "RIFF", 4) != 0 || std::memcmp(raw + 8, "WAVE", 4) != 0)
    throw WaveHeaderError("it is not a RIFF WAVE file");
}

WaveFormat ReadFormatChunk(const WaveReader& read, uint64_t offset, uint32_t size) {
  // A longer chunk is accepted, but only its first 16 bytes are read. The byte rate and block size
  // stored at bytes 8 to 13 are passed over, since WaveFormat computes both.
  if (size < 16) throw WaveHeaderError("its format chunk is too short");
  uint8_t raw[16];
  if (!ReadExactly(read, offset, raw, sizeof raw))
    throw WaveHeaderError("its format chunk is cut off");
  const uint16_t tag = Le16(raw);
  if (tag != kFormatPcm)
    throw WaveHeaderError("its format tag is " + std::to_string(tag) + ", not 1 (PCM)");
  WaveFormat format;
  format.channels = Le16(raw + 2);
  format.rate = Le32(raw + 4);
  format.bits = Le16(raw + 14);
  return format;
}

// These ranges keep BlockAlign above zero and BytesPerSecond well inside 32 bits: at most 8 * 4 *
// 384000 = 12288000.
void CheckFormat(const WaveFormat& format) {
  if (format.channels < 1 || format.channels > 8)
    throw WaveHeaderError(std::to_string(format.channels) + " channels are not supported (1 to 8)");
  if (format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32)
    throw WaveHeaderError(std::to_string(format.bits) +
                          " bits per sample are not supported (8, 16, 24 or 32)");
  if (format.rate < 1000 || format.rate > 384000)
    throw WaveHeaderError(std::to_string(format.rate) +
                          " samples per second are not supported (1000 to 384000)");
}

}  // namespace

WaveLayout ReadWaveLayout(const WaveReader& read, uint64_t fileSize) {
  CheckRiffHeader(read, fileSize);
  WaveLayout layout;
  bool haveFormat = false, haveData = false;
  uint64_t offset = 12;
  // A chunk header must fit whole before it is read, so body never exceeds fileSize and the
  // subtraction below cannot wrap.
  while (!haveData && offset + 8 <= fileSize) {
    const ChunkHeader chunk = ReadChunkHeader(read, offset);
    const uint64_t body = offset + 8;
    if (std::strcmp(chunk.id, "fmt ") == 0) {
      layout.format = ReadFormatChunk(read, body, chunk.size);
      haveFormat = true;
    } else if (std::strcmp(chunk.id, "data") == 0) {
      if (!haveFormat) throw WaveHeaderError("its data chunk comes before the format chunk");
      layout.dataOffset = body;
      // The header may claim more than the file holds: in a file of 1003 bytes with samples from
      // 44, a claimed size of 5000 becomes 959.
      layout.dataSize = std::min<uint64_t>(chunk.size, fileSize - body);
      haveData = true;
    }
    // A 5-byte chunk moves the walk on by 8 + 5 + 1 = 14 bytes. The 64-bit offset does not wrap
    // for a huge chunk size.
    offset = body + chunk.size + (chunk.size & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) throw WaveHeaderError("it has no format chunk");
  CheckFormat(layout.format);
  // A file without a data chunk counts as empty sound placed at its end.
  if (!haveData) layout.dataOffset = fileSize;
  // Drops a partial last frame, so 959 bytes of 16-bit stereo become 956. It must follow
  // CheckFormat, which rules out a zero divisor.
  layout.dataSize -= layout.dataSize % layout.format.BlockAlign();
  return layout;
}

WaveLayout ReadWaveLayout(const void* bytes, size_t size) {
  const auto* data = static_cast<const uint8_t*>(bytes);
  return ReadWaveLayout(
      [&](uint64_t offset, void* into, size_t want) {
        if (offset >= size) return size_t{0};
        const size_t n = std::min<size_t>(want, size - size_t(offset));
        std::memcpy(into, data + offset, n);
        return n;
      },
      size);
}

WaveHeaderBytes BuildWaveHeader(const WaveFormat& format, uint32_t dataSize) {
  WaveHeaderBytes h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header: 100 bytes of sound give 136. A dataSize
  // above kMaxWaveDataSize would wrap here.
  Put32(&h[4], 36 + dataSize);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 16);
  Put16(&h[20], kFormatPcm);
  Put16(&h[22], format.channels);
  Put32(&h[24], format.rate);
  Put32(&h[28], format.BytesPerSecond());
  Put16(&h[32], format.BlockAlign());
  Put16(&h[34], format.bits);
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataSize);
  return h;
}
