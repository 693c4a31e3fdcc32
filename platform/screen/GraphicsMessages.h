#pragma once
// The class library's messages for failures of canvases, bitmaps and JPEG images.
inline constexpr const char* kNoCanvasHandle = "Canvas does not allow drawing";
inline constexpr const char* kOutOfResources = "Out of system resources";
inline constexpr const char* kScanLineRange = "Scan line index out of range";
inline constexpr const char* kJpegError = "JPEG error #%d";
