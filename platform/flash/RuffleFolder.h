#pragma once
// Where Ruffle's files are: a "ruffle" folder next to the executable, else the build's copy.
#include <string>

// The folder's path with a trailing "/".
std::string RuffleFolder();
