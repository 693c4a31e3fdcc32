/*
 * Looks for a device name that starts with renderD; a /dev/dri that cannot be opened counts as
 * having none.
 */
#include "platform/flash/GpuRenderNode.h"

#include <filesystem>

bool HasGpuRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}
