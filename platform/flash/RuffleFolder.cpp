#include "platform/flash/RuffleFolder.h"

#include <filesystem>

#include "platform/system/DesktopSystemQueries.h"

// The running program's own folder, not the one a test may give the host as its course.
std::string RuffleFolder() {
  std::error_code error;
  const std::filesystem::path exe = DesktopSystemQueries().ExecutablePath();
  const std::filesystem::path beside = exe.parent_path() / "ruffle";
  if (!exe.empty() && std::filesystem::exists(beside / "ruffle.js", error))
    return beside.string() + "/";
  return std::string(MARUNE_RUFFLE_DIR) + "/";
}
