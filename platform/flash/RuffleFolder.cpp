#include "platform/flash/RuffleFolder.h"

#include <filesystem>

std::string RuffleFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = exe.parent_path() / "ruffle";
    if (std::filesystem::exists(beside / "ruffle.js", error)) return beside.string() + "/";
  }
  return std::string(MARUNE_RUFFLE_DIR) + "/";
}
