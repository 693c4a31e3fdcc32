/*
 * Keeps one picture and, on saving, compresses it whole in memory before it goes to the file
 * stream.
 */
#include "platform/screen/TJPEGImage.h"

#include <algorithm>
#include <cstdint>

#include "platform/files/TFileStream.h"
#include "platform/screen/JpegCompression.h"

void TJPEGImage::Assign(const TBitmap& bitmap) { picture_ = bitmap.Picture(); }

void TJPEGImage::SaveToFile(const AnsiString& path) const {
  TFileStream file(path, TFileStream::fmCreate);
  const JpegBytes bytes = CompressToJpeg(picture_, CompressionQuality);
  // The stream takes at most 2 GiB a call.
  for (size_t done = 0; done < bytes.size;) {
    // Capping the piece at INT32_MAX keeps the cast to int32_t in range; empty output skips the
    // loop.
    const size_t piece = std::min<size_t>(bytes.size - done, INT32_MAX);
    file.WriteBuffer(bytes.data.get() + done, static_cast<int32_t>(piece));
    done += piece;
  }
}
