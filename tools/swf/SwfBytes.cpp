/*
 * Packs numbers, strings and bit fields into the byte strings that the movie and action builders
 * join. Bytes appends whole little-endian fields, while Bits gathers single bits until a byte is
 * full. The rectangle and matrix functions first find one width that fits all their coordinates,
 * then store that width and the coordinates in it.
 */
#include "tools/swf/SwfBytes.h"

#include <cstring>

namespace swf {

Bytes& Bytes::U8(uint8_t value) {
  data_.push_back(static_cast<char>(value));
  return *this;
}

Bytes& Bytes::U16(uint16_t value) { return U8(value & 0xff).U8(value >> 8); }

Bytes& Bytes::U32(uint32_t value) { return U16(value & 0xffff).U16(value >> 16); }

Bytes& Bytes::F64(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // 1.0 has the bits 0x3FF0000000000000 and becomes 00 00 F0 3F 00 00 00 00.
  return U32(static_cast<uint32_t>(bits >> 32)).U32(static_cast<uint32_t>(bits));
}

Bytes& Bytes::String(std::string_view text) { return Raw(text).U8(0); }

Bytes& Bytes::Raw(std::string_view bytes) {
  data_.append(bytes);
  return *this;
}

Bits& Bits::Put(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    pending_ = pending_ << 1 | ((value >> i) & 1);
    if (++filled_ == 8) {
      data_.push_back(static_cast<char>(pending_));
      pending_ = 0;
      filled_ = 0;
    }
  }
  return *this;
}

std::string Bits::str() const {
  if (!filled_) return data_;
  // Pads a copy, so later Put calls continue right after the last real bit.
  return data_ + static_cast<char>(pending_ << (8 - filled_));
}

int SignedBits(std::initializer_list<int> values) {
  int bits = 1;
  // One bit is for the sign: 11000 has 14 bits and needs 15, while ~v lets -1 fit in 1.
  for (int v : values)
    while ((v < 0 ? ~v : v) >> (bits - 1)) ++bits;
  return bits;
}

std::string Rect(int xMin, int xMax, int yMin, int yMax) {
  const int bits = SignedBits({xMin, xMax, yMin, yMax});
  Bits rect;
  rect.Put(static_cast<uint32_t>(bits), 5);
  for (int v : {xMin, xMax, yMin, yMax}) rect.Put(static_cast<uint32_t>(v), bits);
  return rect.str();
}

std::string Translation(int x, int y) {
  const int bits = SignedBits({x, y});
  Bits matrix;
  matrix.Put(0, 2);  // no scale, no rotation
  matrix.Put(static_cast<uint32_t>(bits), 5);
  matrix.Put(static_cast<uint32_t>(x), bits).Put(static_cast<uint32_t>(y), bits);
  return matrix.str();
}

std::string Tag(uint16_t code, std::string_view body) {
  Bytes tag;
  // Short form holds lengths up to 62; 63 marks the long form.
  if (body.size() < 0x3f) {
    // A ShowFrame tag, code 1 with an empty body, becomes 40 00.
    tag.U16(static_cast<uint16_t>(code << 6 | body.size()));
  } else {
    tag.U16(static_cast<uint16_t>(code << 6 | 0x3f)).U32(static_cast<uint32_t>(body.size()));
  }
  return tag.Raw(body).str();
}

}  // namespace swf
