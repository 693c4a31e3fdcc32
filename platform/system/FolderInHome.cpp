/*
 * Creates a folder level by level, but only below the user's home. The path is normalised, its
 * nearest existing ancestor is resolved through links and compared with the resolved home, and
 * only then are the missing levels made.
 */
#include "platform/system/FolderInHome.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compares whole components, so "/home/u2" does not start with "/home/u".
bool StartsWith(const fs::path& path, const fs::path& prefix) {
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p)
    if (p == path.end() || *p != *q) return false;
  return true;
}

// The nearest ancestor of `path` that exists, and the levels below it that do not.
fs::path ExistingAncestor(const fs::path& path, std::vector<fs::path>& missing) {
  std::error_code error;
  fs::path ancestor = path;
  while (!fs::exists(ancestor, error) && ancestor.has_relative_path()) {
    // Inserting at the front keeps the outermost level first, the order in which mkdir needs them.
    missing.insert(missing.begin(), ancestor.filename());
    ancestor = ancestor.parent_path();
  }
  return ancestor;
}

}  // namespace

bool MakeFolderInHome(const AnsiString& folder, const AnsiString& home) {
  std::error_code error;
  // Folding ".." here means that no missing level can climb out after the check against the home.
  fs::path target = fs::path(folder).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();  // a trailing delimiter
  if (fs::is_directory(target, error)) return true;
  if (!target.is_absolute() || home.empty()) return false;
  const fs::path realHome = fs::canonical(home, error);
  if (error) return false;

  std::vector<fs::path> missing;
  fs::path level = fs::canonical(ExistingAncestor(target, missing), error);
  if (error || !StartsWith(level, realHome)) return false;
  for (const fs::path& name : missing) {
    level /= name;
    // Another process may have made the level meanwhile; the last check tells whether it is a
    // folder.
    if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(target, error);
}
