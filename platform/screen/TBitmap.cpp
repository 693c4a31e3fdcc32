/*
 * Keeps a bitmap's pixels lazily and shares them until they must change. An empty owner means that
 * no pixels exist yet and the picture counts as black. Readers go through Held or HeldAsRgb,
 * writers through Writable, which adds the check for other holders; the const ones may also
 * replace the mutable pixels.
 */
#include "platform/screen/TBitmap.h"

#include <algorithm>
#include <cstdint>

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"

namespace {

Pixels RgbCopy(const Pixels& from) {
  Pixels rgb = RgbPixels(from.width, from.height, false);
  for (int y = 0; y < from.height; ++y) ToRgb(from.Row(y), from.layout, from.width, rgb.Row(y));
  return rgb;
}

}  // namespace

void TBitmap::SetWidth(int width) { Resize(width, height_); }

void TBitmap::SetHeight(int height) { Resize(width_, height); }

uint8_t* TBitmap::ScanLine(int row) {
  // Checked first, so a bad row neither allocates nor converts anything.
  CheckRow(row);
  return Writable().Row(row);
}

const uint8_t* TBitmap::ScanLine(int row) const {
  CheckRow(row);
  return HeldAsRgb().Row(row);
}

Pixels TBitmap::Picture() const { return Held(); }

void TBitmap::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const size_t columns = static_cast<size_t>(width);
  // Four bytes per pixel is the widest layout, so later size products cannot overflow; throwing
  // before the assignments leaves the old picture intact.
  if (columns != 0 && static_cast<size_t>(height) > SIZE_MAX / 4 / columns)
    throw EOutOfResources(kOutOfResources);
  // Dropped even when the size is unchanged; the next use makes a black block.
  pixels_ = {};
  width_ = width;
  height_ = height;
}

void TBitmap::Draw(int left, int top, Pixels image) {
  if (left == 0 && top == 0 && image.width == width_ && image.height == height_) {
    pixels_ = std::move(image);  // the whole picture: taken as it came
    return;
  }
  // With left -10, an image 100 wide and a bitmap 50 wide, columns 10 to 59 are copied, starting
  // at bitmap column 0.
  const int firstColumn = std::max(0, -left);
  const int lastColumn = std::min(image.width, width_ - left);
  const int firstRow = std::max(0, -top);
  const int lastRow = std::min(image.height, height_ - top);
  if (lastColumn <= firstColumn) return;
  Pixels& target = Writable();
  const int step = BytesPerPixel(image.layout);
  for (int y = firstRow; y < lastRow; ++y)
    ToRgb(image.Row(y) + step * firstColumn, image.layout, lastColumn - firstColumn,
          target.Row(top + y) + 3 * (left + firstColumn));
}

const Pixels& TBitmap::Held() const {
  if (!pixels_.owner) pixels_ = RgbPixels(width_, height_, true);
  return pixels_;
}

const Pixels& TBitmap::HeldAsRgb() const {
  // The copy is complete before the assignment, so a failed allocation keeps the old pixels, and a
  // picture handed out earlier keeps its own block.
  if (Held().layout != PixelLayout::Rgb) pixels_ = RgbCopy(pixels_);
  return pixels_;
}

// Pixels that nothing else holds, as red, green, blue rows.
Pixels& TBitmap::Writable() {
  HeldAsRgb();
  // A count above one means a picture handed out still shares the block; a fresh conversion has a
  // single holder, so it is not copied twice.
  if (pixels_.owner.use_count() > 1) pixels_ = RgbCopy(pixels_);
  return pixels_;
}

void TBitmap::CheckRow(int row) const {
  if (row < 0 || row >= height_) throw EInvalidOperation(kScanLineRange);
}
