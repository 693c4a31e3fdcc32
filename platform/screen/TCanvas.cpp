/*
 * Copies a screen rectangle into a bitmap: the source canvas must have a device context and the
 * target a bitmap; only the destination's top-left corner counts.
 */
#include "platform/screen/TCanvas.h"

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"
#include "platform/screen/TBitmap.h"
#include "platform/screen/TScreenDC.h"

void TCanvas::CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source) {
  if (!bitmap_ || !canvas.dc_) throw EInvalidOperation(kNoCanvasHandle);
  bitmap_->Draw(dest.Left, dest.Top,
                canvas.dc_->GetImage(source.Left, source.Top, source.Width(), source.Height()));
}
