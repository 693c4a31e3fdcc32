/*
 * Resolves a requested path and gives it back only when it lies under the root. The text is
 * checked first, then realpath resolves the links in both the root and the request, and the two
 * resolved paths are compared.
 */
#include "platform/flash/ConfinedPath.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <sstream>

namespace {

std::optional<std::string> RealPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, so free must release it.
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

bool HasParentStep(const std::string& relative) {
  std::istringstream parts(relative);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return true;
  return false;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::string> ConfinedPath(const std::string& root, const std::string& relative) {
  if (relative.empty() || relative.front() == '/' || HasParentStep(relative) ||
      relative.find('\0') != std::string::npos)
    return std::nullopt;
  const std::optional<std::string> realRoot = RealPath(root);
  if (!realRoot) return std::nullopt;
  const std::optional<std::string> real = RealPath(*realRoot + "/" + relative);
  if (!real) return std::nullopt;
  // The closing slash keeps siblings out: under the root /srv/app, /srv/app2/x does not begin with
  // /srv/app/. The root / already ends in its slash.
  const std::string prefix = *realRoot == "/" ? "/" : *realRoot + "/";
  if (real->compare(0, prefix.size(), prefix) != 0 || !IsRegularFile(*real)) return std::nullopt;
  return real;
}
