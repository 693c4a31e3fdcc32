#pragma once
// Keeps a requested path inside one folder's tree.
#include <optional>
#include <string>

// The real path of the regular file `relative` names inside `root`, or nothing when it is
// absolute, has a ".." component or a NUL, does not exist, is no regular file, or resolves
// (through symbolic links) outside the real path of `root`.
std::optional<std::string> ConfinedPath(const std::string& root, const std::string& relative);
