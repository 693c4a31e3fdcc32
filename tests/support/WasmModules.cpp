/*
 * Builds modules as byte strings: a header followed by sections, each an id, a length and its
 * content.
 */
#include "tests/support/WasmModules.h"

#include <cstring>

namespace wasm {

// The length is given because the text begins with a zero byte, where a plain C string would end.
std::string Header() { return std::string("\0asm\1\0\0\0", 8); }

// Seven bits a byte, lowest first, the top bit set while more follow: 300 gives 0xAC 0x02, and 0
// still gives one byte.
std::string Leb128(uint32_t value) {
  std::string bytes;
  do {
    const auto low = static_cast<char>(value & 0x7f);
    value >>= 7;
    bytes += static_cast<char>(low | (value ? 0x80 : 0));
  } while (value);
  return bytes;
}

std::string Section(uint8_t id, const std::string& payload) {
  return static_cast<char>(id) + Leb128(static_cast<uint32_t>(payload.size())) + payload;
}

std::string Custom(const std::string& name, const std::string& payload) {
  return Section(0, Leb128(static_cast<uint32_t>(name.size())) + name + payload);
}

std::string Features(std::initializer_list<const char*> names) {
  std::string list = Leb128(static_cast<uint32_t>(names.size()));
  for (const char* name : names)
    list += "+" + Leb128(static_cast<uint32_t>(std::strlen(name))) + name;
  return Custom("target_features", list);
}

}  // namespace wasm
