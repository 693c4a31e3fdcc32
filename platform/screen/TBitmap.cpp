#include "platform/screen/TBitmap.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"

void TBitmap::SetWidth(int width) { Resize(width, height_); }

void TBitmap::SetHeight(int height) { Resize(width_, height); }

uint8_t* TBitmap::ScanLine(int row) { return pixels_.data() + RowOffset(row); }

const uint8_t* TBitmap::ScanLine(int row) const { return pixels_.data() + RowOffset(row); }

void TBitmap::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const size_t columns = static_cast<size_t>(width);
  if (columns != 0 && static_cast<size_t>(height) > SIZE_MAX / 3 / columns)
    throw EOutOfResources(kOutOfResources);
  try {
    std::vector<uint8_t> pixels(3 * columns * static_cast<size_t>(height));
    pixels_.swap(pixels);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(kOutOfResources);
  }
  width_ = width;
  height_ = height;
}

size_t TBitmap::RowOffset(int row) const {
  if (row < 0 || row >= height_) throw EInvalidOperation(kScanLineRange);
  return 3 * static_cast<size_t>(width_) * static_cast<size_t>(row);
}
