#pragma once
// Which paths the desktop's opener may be given: files of one folder's tree that it would show,
// never a program that it would start.
#include <string>

// True when `path` lies in the tree of `root` both as the kernel reads it (links resolved as far
// as the path exists, no ".." in the part that does not) and with its "." and ".." steps folded
// first, as some openers read it; and it is neither a desktop entry nor a file with an execute
// bit. A path that does not exist inside the tree is openable: the opener then fails by itself.
bool IsOpenableInside(const std::string& root, const std::string& path);
