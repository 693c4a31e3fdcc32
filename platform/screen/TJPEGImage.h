#pragma once
// The class library's JPEG image: takes a bitmap's picture and saves it as a baseline JPEG file.
#include "platform/screen/Pixels.h"
#include "platform/screen/TBitmap.h"
#include "platform/text/AnsiString.h"

class TJPEGImage {
 public:
  // Takes the bitmap's picture, sharing its pixels; later changes of the bitmap do not reach the
  // image, since the bitmap copies shared pixels before it changes them.
  void Assign(const TBitmap& bitmap);
  // Creates the file first (EFCreateError), then compresses the picture (EJPEG) and writes the
  // bytes in one piece; a failed compression leaves the file empty.
  void SaveToFile(const AnsiString& path) const;

  int CompressionQuality = 90;

 private:
  Pixels picture_;
};
