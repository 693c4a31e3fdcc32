#pragma once
// A picture in memory, rows from the top. It holds its pixels in the layout they came in (the
// screen's, after a copy from it) and shares them with a JPEG image that takes them, copying
// them only before it changes them again.
#include <cstdint>

#include "platform/screen/Pixels.h"
#include "platform/screen/TCanvas.h"

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // A new size leaves every pixel black; raises EOutOfResources for a size that could never be
  // had. The pixels are made only when first needed.
  void SetWidth(int width);
  void SetHeight(int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixels of one row as red, green, blue bytes; raises EInvalidOperation for a row outside
  // the picture and EOutOfResources when the pixels cannot be had.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;

  // The whole picture as it is held, shared.
  Pixels Picture() const;

  TCanvas& Canvas() { return canvas_; }

 private:
  friend class TCanvas;
  void Resize(int width, int height);
  // Puts `image` with its top-left corner at (left, top); what falls outside is cut.
  void Draw(int left, int top, Pixels image);
  const Pixels& Held() const;
  const Pixels& HeldAsRgb() const;
  Pixels& Writable();
  void CheckRow(int row) const;

  int width_ = 0;
  int height_ = 0;
  mutable Pixels pixels_;  // none until first needed
  TCanvas canvas_{this};
};
