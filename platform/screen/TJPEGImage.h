#pragma once
// The class library's JPEG image: takes a bitmap's picture and saves it as a baseline JPEG file.
#include <cstdint>
#include <vector>

#include "platform/screen/TBitmap.h"
#include "platform/text/AnsiString.h"

class TJPEGImage {
 public:
  // Copies the bitmap's picture; later changes of the bitmap do not reach the image.
  void Assign(const TBitmap& bitmap);
  // Creates the file first (EFCreateError), then compresses the picture (EJPEG) and writes the
  // bytes in one piece; a failed compression leaves the file empty.
  void SaveToFile(const AnsiString& path) const;

  int CompressionQuality = 90;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};
