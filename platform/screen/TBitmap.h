#pragma once
// A picture of 24-bit pixels in memory, rows from the top, each pixel red, green, blue.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen/TCanvas.h"

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // A new size leaves every pixel black; raises EOutOfResources when the pixels cannot be had.
  void SetWidth(int width);
  void SetHeight(int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixels of one row; raises EInvalidOperation for a row outside the picture.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;

  TCanvas& Canvas() { return canvas_; }

 private:
  void Resize(int width, int height);
  size_t RowOffset(int row) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  TCanvas canvas_{this};
};
