#pragma once
// Little-endian fields as the SWF format stores them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace swf {

class Bytes {
 public:
  Bytes& U8(uint8_t value);
  Bytes& U16(uint16_t value);
  Bytes& S16(int16_t value) { return U16(static_cast<uint16_t>(value)); }
  Bytes& U32(uint32_t value);
  Bytes& F64(double value);  // AVM1 stores the two 32-bit halves high word first
  // A zero-terminated string.
  Bytes& String(std::string_view text);
  Bytes& Raw(std::string_view bytes);

  const std::string& str() const { return data_; }
  size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

// Bit fields, most significant bit first, padded to whole bytes.
class Bits {
 public:
  Bits& Put(uint32_t value, int count);
  // The bytes so far, the last one padded with zero bits.
  std::string str() const;

 private:
  std::string data_;
  uint32_t pending_ = 0;
  int filled_ = 0;
};

// Bits needed to hold every value as a signed field.
int SignedBits(std::initializer_list<int> values);
// A RECT record of twips.
std::string Rect(int xMin, int xMax, int yMin, int yMax);
// A MATRIX record that only moves by (x, y) twips.
std::string Translation(int x, int y);

// A record header (tag code and length) followed by its body.
std::string Tag(uint16_t code, std::string_view body);

}  // namespace swf
