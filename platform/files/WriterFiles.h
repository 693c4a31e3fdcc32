#pragma once
// Files that a writer keeps beside its target while it works: named with the writer's pid and
// locked while it lives, so that what a killed writer left can be told from work under way.
#include <sys/types.h>

#include <string>

// Creates a new file named `prefix` (its folder included) + this process's pid + "-" + six
// random letters and digits + `suffix`, open for reading and writing with the writer's lock
// taken; its name goes to `path`. -1 with errno set when it cannot be made.
int CreateWriterFile(const std::string& prefix, const std::string& suffix, mode_t mode,
                     std::string& path);
// Removes the files of exactly that form whose pid names no live process and whose lock nobody
// holds: what killed writers left.
void RemoveStaleWriterFiles(const std::string& prefix, const std::string& suffix);
