// Arbitrary bytes through the filter that leaves out a wasm module's debugging sections: the
// pieces the bytes arrive in never change what comes out, what comes out is the input with
// whole stretches left out and never longer, and what does not begin as a module passes whole.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/flash/WasmDebugSections.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

std::string Filtered(std::string_view module, size_t piece) {
  WasmDebugSections sections;
  std::string out;
  for (size_t at = 0; at < module.size(); at += piece) sections.Feed(module.substr(at, piece), out);
  sections.Finish(out);
  return out;
}

// Whether `part` is `whole` with some of its bytes left out, the rest in order.
bool LeavesOutOnly(std::string_view part, std::string_view whole) {
  size_t at = 0;
  for (char c : part) {
    at = whole.find(c, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;  // the first byte picks the pieces, the rest is the file
  const std::string_view module(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string whole = Filtered(module, module.size() + 1);
  Check(Filtered(module, piece) == whole);
  Check(whole.size() <= module.size() && LeavesOutOnly(whole, module));
  if (module.substr(0, 8) != std::string_view("\0asm\1\0\0\0", 8)) Check(whole == module);
  return 0;
}
