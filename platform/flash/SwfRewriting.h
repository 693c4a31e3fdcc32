#pragma once
// Rewrites a movie so that actions of the host's own run first in its frame 1.
#include <string>

// The movie as an uncompressed (FWS) file with one DoAction of `actions` (action bytes without
// the end mark) as the first tag of frame 1, after FileAttributes if present, and the header's
// length fixed. A file that is no readable ActionScript 1/2 movie is returned unchanged.
std::string WithFrameOneActions(const std::string& movie, const std::string& actions);
