#include "platform/screen/TCanvas.h"

#include <algorithm>

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"
#include "platform/screen/TBitmap.h"
#include "platform/screen/TScreenDC.h"

void TCanvas::CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source) {
  if (!bitmap_ || !canvas.dc_) throw EInvalidOperation(kNoCanvasHandle);
  const XImagePtr image =
      canvas.dc_->GetImage(source.Left, source.Top, source.Width(), source.Height());
  // Only the part that lands inside the bitmap is written.
  const int firstColumn = std::max(0, -dest.Left);
  const int lastColumn = std::min(source.Width(), bitmap_->Width() - dest.Left);
  const int firstRow = std::max(0, -dest.Top);
  const int lastRow = std::min(source.Height(), bitmap_->Height() - dest.Top);
  if (lastColumn <= firstColumn) return;
  for (int y = firstRow; y < lastRow; ++y) {
    uint8_t* row = bitmap_->ScanLine(dest.Top + y) + 3 * (dest.Left + firstColumn);
    ReadXImageRow(*image, firstColumn, y, lastColumn - firstColumn, row);
  }
}
