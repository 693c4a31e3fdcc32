#include "score/ScreenSnapshot.h"

#include "platform/screen/DesktopWindow.h"
#include "platform/screen/TBitmap.h"
#include "platform/screen/TCanvas.h"
#include "platform/screen/TJPEGImage.h"
#include "platform/screen/TScreenDC.h"

void SaveScreenSnapshot(const AnsiString& path) {
  const TRect r = GetDesktopWindowRect();
  // Declared first so that the device context is given back last, after the canvas on it.
  const TScreenDC dc;
  TCanvas screen;
  screen.SetHandle(&dc);

  TBitmap bitmap;
  bitmap.SetHeight(r.Bottom);
  bitmap.SetWidth(r.Right);
  bitmap.Canvas().CopyRect(r, screen, r);

  TJPEGImage jpeg;
  jpeg.CompressionQuality = 50;
  jpeg.Assign(bitmap);
  jpeg.SaveToFile(path);
}
