#pragma once
// Reading a JPEG file back, as a mail program would, to see what the host wrote.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScreenPicture.h"

struct JpegFile {
  bool valid = false;
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = false;
  bool ycbcr = false;
  // The start-of-frame marker (0xC0 for baseline) and the luminance and chrominance
  // quantisation tables in natural order.
  int frameMarker = 0;
  std::array<std::array<int, 64>, 2> quantTables{};
  std::vector<uint8_t> rgb;  // rows from the top, red, green, blue

  Rgb Pixel(int x, int y) const;
};

// Decodes the file; `valid` is false when it is not a whole JPEG file.
JpegFile ReadJpegFile(const std::string& path);

// The quantisation tables that libjpeg's quality scaling gives the standard tables.
std::array<std::array<int, 64>, 2> StandardQuantTables(int quality);
