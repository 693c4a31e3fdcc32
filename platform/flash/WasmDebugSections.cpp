#include "platform/flash/WasmDebugSections.h"

#include <algorithm>

namespace {

constexpr uint8_t kCustomSection = 0;
// Longer names are no debugging section's: such a section is kept without waiting for its name.
constexpr size_t kLongestName = 64;

bool DebuggersOnly(std::string_view name) {
  return name == "name" || name.substr(0, 7) == ".debug_";
}

}  // namespace

std::optional<uint32_t> ReadLeb128(std::string_view text, size_t& at) {
  uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (at >= text.size()) return std::nullopt;
    const auto byte = static_cast<uint8_t>(text[at++]);
    value |= static_cast<uint32_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return value;
  }
  return std::nullopt;
}

void WasmDebugSections::Feed(std::string_view in, std::string& out) {
  while (!in.empty()) {
    switch (state_) {
      case State::kModuleHeader: {
        const size_t take = std::min(in.size(), kWasmModuleHeader.size() - held_.size());
        held_.append(in.substr(0, take));
        in.remove_prefix(take);
        if (kWasmModuleHeader.substr(0, held_.size()) != held_) {
          GiveUp(out);  // not a module this filter knows: it passes as it is
        } else if (held_.size() == kWasmModuleHeader.size()) {
          out += held_;
          held_.clear();
          state_ = State::kSectionHeader;
        }
        break;
      }
      case State::kSectionHeader:
        held_ += in.front();
        in.remove_prefix(1);
        DecideSection(out);
        break;
      case State::kCopy:
      case State::kSkip: {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(left_, in.size()));
        if (state_ == State::kCopy) out.append(in.substr(0, take));
        in.remove_prefix(take);
        left_ -= take;
        if (left_ == 0) state_ = State::kSectionHeader;
        break;
      }
      case State::kAsItComes:
        out.append(in);
        in = {};
        break;
    }
  }
}

void WasmDebugSections::Finish(std::string& out) {
  out += held_;
  held_.clear();
}

// A section's header so far is in held_: its kind byte, its size and, for a custom section,
// its name. Once they are all there the section is kept or left out.
void WasmDebugSections::DecideSection(std::string& out) {
  size_t at = 1;
  const std::optional<uint32_t> size = ReadLeb128(held_, at);
  if (!size) {
    if (held_.size() > 1 + 5) GiveUp(out);  // a size longer than any LEB128
    return;
  }
  const size_t sizeEnd = at;
  bool keep = static_cast<uint8_t>(held_[0]) != kCustomSection;
  if (!keep) {
    const std::optional<uint32_t> nameLength = ReadLeb128(held_, at);
    if (!nameLength) {
      if (held_.size() > sizeEnd + 5) GiveUp(out);
      return;
    }
    if (at + *nameLength > sizeEnd + *size) return GiveUp(out);  // a name beyond its section
    if (*nameLength <= kLongestName && held_.size() < at + *nameLength) return;  // more to come
    keep = *nameLength > kLongestName ||
           !DebuggersOnly(std::string_view(held_).substr(at, *nameLength));
  }
  left_ = sizeEnd + *size - held_.size();
  if (keep) out += held_;
  held_.clear();
  state_ = keep ? State::kCopy : State::kSkip;
  if (left_ == 0) state_ = State::kSectionHeader;
}

void WasmDebugSections::GiveUp(std::string& out) {
  out += held_;
  held_.clear();
  state_ = State::kAsItComes;
}
