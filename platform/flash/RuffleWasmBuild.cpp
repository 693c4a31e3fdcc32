/*
 * Scans the wasm files of a folder for one whose own feature list leaves out SIMD, and gives its
 * name only when the environment turns SIMD off for the engine. Each module is walked from section
 * header to section header, seeking over the bodies, so a large file costs few reads. Doubt of any
 * kind ends in an empty name.
 */
#include "platform/flash/RuffleWasmBuild.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/flash/WasmDebugSections.h"

namespace {

constexpr std::string_view kFeaturesName = "target_features";
// The feature as the section lists a used one: "+", the name's length, the name.
constexpr std::string_view kSimd = "+\x07simd128";
// A section claiming more contents than this counts as unreadable, before a buffer is allocated
// for it.
constexpr size_t kLongestFeatures = 4096;

// The contents of the module's "target_features" section, read section by section.
std::optional<std::string> TargetFeatures(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string header(kWasmModuleHeader.size(), '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) ||
      header != kWasmModuleHeader)
    return std::nullopt;
  for (;;) {
    const std::streamoff start = in.tellg();
    std::string head(32, '\0');  // kind, size and a custom section's name length and name
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    // A read cut short by the end of the file sets the fail bit, which would make the later seeks
    // fail.
    in.clear();
    size_t at = 1;
    const std::optional<uint32_t> size = head.empty() ? std::nullopt : ReadLeb128(head, at);
    if (!size) return std::nullopt;
    // The size counts from behind its own field: with start 8, a one-byte size field and size 50,
    // the section ends at 8 + 2 + 50 = 60.
    const std::streamoff end = start + static_cast<std::streamoff>(at) + *size;
    if (head[0] == 0) {
      const std::optional<uint32_t> nameLength = ReadLeb128(head, at);
      if (nameLength && *nameLength == kFeaturesName.size() &&
          std::string_view(head).substr(at, kFeaturesName.size()) == kFeaturesName) {
        const std::streamoff contents = start + static_cast<std::streamoff>(at) + *nameLength;
        if (end - contents > static_cast<std::streamoff>(kLongestFeatures)) return std::nullopt;
        std::string features(static_cast<size_t>(end - contents), '\0');
        in.seekg(contents);
        if (!in.read(features.data(), static_cast<std::streamsize>(features.size())))
          return std::nullopt;
        return features;
      }
    }
    in.seekg(end);
    if (!in || in.peek() == std::char_traits<char>::eof()) return std::nullopt;
  }
}

bool WithoutSimdInEnvironment() {
  const char* simd = std::getenv("JSC_useWasmSIMD");
  return simd && (std::strcmp(simd, "0") == 0 || std::strcmp(simd, "false") == 0);
}

}  // namespace

std::string WasmBuildWithoutSimd(const std::string& ruffleFolder) {
  std::string found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ruffleFolder, error)) {
    if (entry.path().extension() != ".wasm") continue;
    const std::optional<std::string> features = TargetFeatures(entry.path());
    // A module without a readable feature list is passed over, not taken as one lacking SIMD.
    if (!features || features->find(kSimd) != std::string::npos) continue;
    if (!found.empty()) return "";  // two of them: which one Ruffle takes is not known
    found = entry.path().filename().string();
  }
  return found;
}

std::string WasmBuildThePageLoads(const std::string& ruffleFolder) {
  return WithoutSimdInEnvironment() ? WasmBuildWithoutSimd(ruffleFolder) : "";
}
