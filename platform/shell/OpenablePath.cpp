/*
 * Decides whether a path may be opened by testing two readings of it: as given, and with its dot
 * steps folded as text. Each reading is resolved through links as far as it exists and must end up
 * inside the real root. What it finally points at must then be neither a desktop entry nor an
 * executable file. Both readings have to pass, since they can lead to different files.
 */
#include "platform/shell/OpenablePath.h"

#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

std::optional<std::string> RealPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, so it must go back through
  // free.
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// Empty steps are dropped, so "/a//b/" gives "a" and "b"; "." and ".." are kept for the callers to
// judge.
std::vector<std::string> Steps(const std::string& path) {
  std::vector<std::string> steps;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) steps.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return steps;
}

std::string Joined(const std::vector<std::string>& steps, size_t from, size_t to) {
  std::string path;
  for (size_t i = from; i < to; ++i) path += "/" + steps[i];
  return path;
}

// The real path of the longest part that exists, with the rest appended as it stands; nothing
// when the rest climbs with "..", which only the missing folders before it would have answered.
std::optional<std::string> ResolvedAsFarAsItExists(const std::string& path) {
  const std::vector<std::string> steps = Steps(path);
  // Tries the full path first and drops one step at a time down to the root. For
  // "/home/u/new/a.txt" with only "/home/u" present, 4 and 3 steps fail, 2 resolve, and
  // "/new/a.txt" is appended. The decrement sits in the condition so that the unsigned count can
  // reach 0 and still end the loop.
  for (size_t kept = steps.size() + 1; kept-- > 0;) {
    const std::optional<std::string> real = RealPath(kept == 0 ? "/" : Joined(steps, 0, kept));
    if (!real) continue;
    for (size_t i = kept; i < steps.size(); ++i)
      if (steps[i] == "..") return std::nullopt;
    return (*real == "/" ? "" : *real) + Joined(steps, kept, steps.size());
  }
  return std::nullopt;
}

// Works on the text alone: "/a/link/../b" becomes "/a/b", while the kernel would go to the parent
// of the link's target. A ".." at the top is dropped, as the root has no parent.
std::string Folded(const std::string& path) {
  std::vector<std::string> kept;
  for (const std::string& step : Steps(path)) {
    if (step == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (step != ".") {
      kept.push_back(step);
    }
  }
  return kept.empty() ? "/" : Joined(kept, 0, kept.size());
}

bool ResolvesInside(const std::string& realRoot, const std::string& path) {
  const std::optional<std::string> resolved = ResolvedAsFarAsItExists(path);
  if (!resolved) return false;
  if (realRoot == "/" || *resolved == realRoot) return true;
  // The added slash keeps "/home/u2" from passing as part of "/home/u". A root of "/" is answered
  // above because "//" would match no resolved path.
  return resolved->compare(0, realRoot.size() + 1, realRoot + "/") == 0;
}

bool NamesDesktopEntry(const std::string& path) {
  const std::vector<std::string> steps = Steps(path);
  static const std::string kSuffix = ".desktop";
  if (steps.empty() || steps.back().size() < kSuffix.size()) return false;
  const std::string& name = steps.back();
  return strcasecmp(name.c_str() + name.size() - kSuffix.size(), kSuffix.c_str()) == 0;
}

bool IsProgram(const std::string& realPath) {
  struct stat info;
  // Folders are let through because their execute bits mean permission to search, not to run.
  return stat(realPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
         (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// One reading of the path: inside the tree, and what exists there is a file to show.
bool IsOpenableReading(const std::string& realRoot, const std::string& path) {
  if (!ResolvesInside(realRoot, path)) return false;
  // The name is tested again on the real target, since a link with a plain name can point to a
  // desktop entry.
  const std::optional<std::string> target = RealPath(path);
  return !target || (!NamesDesktopEntry(*target) && !IsProgram(*target));
}

}  // namespace

bool IsOpenableInside(const std::string& root, const std::string& path) {
  const std::optional<std::string> realRoot = RealPath(root);
  if (!realRoot || path.empty() || path.front() != '/' || NamesDesktopEntry(path)) return false;
  return IsOpenableReading(*realRoot, path) && IsOpenableReading(*realRoot, Folded(path));
}
