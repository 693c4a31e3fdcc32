#pragma once
// Movies that the tests play, built with the project's SWF writer.
#include <ostream>
#include <string>
#include <vector>

#include "tools/swf/SwfMovie.h"

struct MovieFormat {
  int version;
  swf::Compression compression;
};
std::string FormatName(const MovieFormat& format);  // "SWF6_FWS"
inline void PrintTo(const MovieFormat& format, std::ostream* out) { *out << FormatName(format); }

// Sends `commands` (name, argument), one a frame, then stops.
swf::Movie CommandMovie(const MovieFormat& format,
                        const std::vector<std::pair<std::string, std::string>>& commands);

// Says "started", then waits, looping, for the host to set "_root.done"; then echoes every
// variable of `paths` as FSCommand "echo:" + path, clears "_root.done" and waits again. The stage
// holds a text field "langText".
swf::Movie EchoMovie(const MovieFormat& format, const std::vector<std::string>& paths);

// Stops at frame 1; every frame n from 1 to `frames` sends the FSCommand `command` with the
// argument "n"; the last frame stops again.
swf::Movie FrameMovie(const MovieFormat& format, int frames, const std::string& command);

// A still stage (a box and the device-text field "label", stopped on frame 1), or the same box
// moving every frame; the moving one says "lap" every 30 frames.
swf::Movie DrawingMovie(bool animated);
// The same box, put where the pointer is on every frame.
swf::Movie PointerMovie();
// Two squares of the same shape in one place, red and blue, each shown in turn for ten frames:
// the frames of one square and of the other make the same calls on different objects.
swf::Movie TakingTurnsMovie();
