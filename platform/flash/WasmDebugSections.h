#pragma once
// A wasm module as it streams, without the custom sections that only debuggers read: "name"
// (function names for stack traces, 2 MB of Ruffle's 14 MB) and ".debug_*" (DWARF). The engine
// then has that much less to receive and parse before the player can start; the code is the
// same byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The magic number and version 1 that begin every module.
inline constexpr std::string_view kWasmModuleHeader("\0asm\1\0\0\0", 8);

// An unsigned LEB128 of at most 32 bits at `at`, which is moved past it; nullopt when the text
// ends first or the number is longer than 5 bytes.
std::optional<uint32_t> ReadLeb128(std::string_view text, size_t& at);

class WasmDebugSections {
 public:
  // Takes the next bytes of the module and appends what stays of them to `out`. A section's
  // header is held back until its kind is known, so `out` may lag by a few bytes.
  void Feed(std::string_view in, std::string& out);
  // The end of the module: what was held back goes out as it came.
  void Finish(std::string& out);

 private:
  enum class State { kModuleHeader, kSectionHeader, kCopy, kSkip, kAsItComes };
  void DecideSection(std::string& out);
  void GiveUp(std::string& out);

  State state_ = State::kModuleHeader;
  std::string held_;   // the module's header or a section's, not yet decided
  uint64_t left_ = 0;  // bytes of the current section still to copy or skip
};
