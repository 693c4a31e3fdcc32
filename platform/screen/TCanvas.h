#pragma once
// A drawing surface: the screen's, once a screen device context is its handle, or a bitmap's own.
#include "platform/screen/TRect.h"

class TBitmap;
class TScreenDC;

class TCanvas {
 public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The device context to draw on; the canvas does not own it.
  void SetHandle(const TScreenDC* dc) { dc_ = dc; }
  const TScreenDC* Handle() const { return dc_; }

  // Copies the pixels of `source` on the screen canvas `canvas` into `dest` on this bitmap's
  // canvas, at equal size (the raster operation SRCCOPY); what falls outside the bitmap is cut.
  // Raises EInvalidOperation when either canvas cannot take part.
  void CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source);

 private:
  friend class TBitmap;
  explicit TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

  const TScreenDC* dc_ = nullptr;
  TBitmap* bitmap_ = nullptr;
};
