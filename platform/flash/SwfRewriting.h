#pragma once
// Rewrites a movie so that actions of the host's own run first in its frame 1.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The movie as an uncompressed (FWS) file with one DoAction of `actions` (action bytes without
// the end mark) as the first tag of frame 1, after FileAttributes if present, and the header's
// length fixed. A file that is no readable ActionScript 1/2 movie is returned unchanged.
// With `lastActions`, a second DoAction of them ends frame 1, after the movie's own actions.
std::string WithFrameOneActions(const std::string& movie, const std::string& actions,
                                const std::string& lastActions = "");

// The movie with each device font (a DefineFont2/3 without glyphs) whose name is a key of
// `names` renamed to its value, as an uncompressed file; a movie with none is returned unchanged.
std::string WithDeviceFontsRenamed(const std::string& movie,
                                   const std::map<std::string, std::string>& names);

// The stage colour (0xRRGGBB) that the movie's first frame sets, read from the start of the
// file (a compressed movie's first kilobytes are enough); nothing when it sets none there.
std::optional<uint32_t> StageColour(const std::string& movieStart);
