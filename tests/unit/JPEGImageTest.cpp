/*
 * Saves a computed picture through TJPEGImage at quality 50 and checks the file left on the disk,
 * first by its parsed header, tables and pixels, then byte for byte against cjpeg. PicturePixel
 * feeds both the bitmap and the PPM that cjpeg reads, so the two encoders get the same input. The
 * last two tests cover failing saves: an empty bitmap fails after the file has been created, and a
 * path that cannot be created fails before compression.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/screen/TJPEGImage.h"

// clang-format off
#include <jpeglib.h>  // needs <cstdio> before it
#include <jerror.h>
// clang-format on

#include "platform/errors/Exceptions.h"
#include "tests/support/JpegFile.h"
#include "tests/support/TempFolder.h"

namespace {

// Smooth areas, hard edges and fine detail, at a size that is not a multiple of the blocks.
Rgb PicturePixel(int x, int y) {
  // Red is 2 * y cut to eight bits: it reaches 254 in row 127 and falls back to 0 in row 128, so
  // the sample in row 210 expects 420 - 256 = 164.
  if (x < 100) return {static_cast<uint8_t>(2 * y), static_cast<uint8_t>(x), 200};
  // Cells 7 wide and 5 high alternate between black and white: at x = 100, y = 0 the sum is 14 +
  // 0, even, so black.
  if (y < 60) return (x / 7 + y / 5) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  return {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x * y), static_cast<uint8_t>(y)};
}

void Paint(TBitmap& bitmap, int width, int height) {
  bitmap.SetHeight(height);
  bitmap.SetWidth(width);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = PicturePixel(x, y);
      // A pixel takes three bytes, red first.
      uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
}

void WritePpm(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  // A binary PPM: the line with the maximum value 255 is followed directly by the raw bytes, red,
  // green, blue, top row first.
  out << "P6\n" << width << " " << height << "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = PicturePixel(x, y);
      out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SaveQualityFifty(int width, int height, const std::string& path) {
  TBitmap bitmap;
  Paint(bitmap, width, height);
  TJPEGImage jpeg;
  jpeg.CompressionQuality = 50;
  jpeg.Assign(bitmap);
  // The image shares the bitmap's pixels: a later change of the bitmap must not reach it.
  for (int y = 0; y < height; y += 2) std::fill_n(bitmap.ScanLine(y), 3 * width, uint8_t{0x80});
  jpeg.SaveToFile(path);
}

// 333 is 20 * 16 + 13 and 217 is 13 * 16 + 9, so the blocks at the right and bottom edges are only
// partly covered by the picture.
constexpr int kWidth = 333;
constexpr int kHeight = 217;

}  // namespace

TEST(JPEGImage, WritesABaselineColourFileWithTheTablesOfQualityFifty) {
  TempFolder folder;
  const std::string path = folder.Path() + "score1.JPG";
  SaveQualityFifty(kWidth, kHeight, path);

  const JpegFile file = ReadJpegFile(path);
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, kWidth);
  EXPECT_EQ(file.height, kHeight);
  EXPECT_EQ(file.frameMarker, 0xC0);  // baseline sequential
  EXPECT_FALSE(file.progressive);
  EXPECT_EQ(file.components, 3);
  EXPECT_TRUE(file.ycbcr);
  EXPECT_EQ(file.quantTables, StandardQuantTables(50));
  // The smooth area keeps its colours, top row first.
  for (const auto& [x, y] : {std::pair{10, 5}, {50, 100}, {90, 210}}) {
    // The three points lie left of column 100, in the gradient. JPEG is lossy, so each colour may
    // be off by up to 12.
    const Rgb want = PicturePixel(x, y), got = file.Pixel(x, y);
    EXPECT_NEAR(got.r, want.r, 12) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 12) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 12) << x << "," << y;
  }
}

// libjpeg-turbo's own compressor with the same settings gives the same bytes: nothing else of
// the library's defaults has been changed.
TEST(JPEGImage, GivesTheBytesOfCjpegWithFloatDctQualityFiftyBaseline) {
  // A machine without cjpeg skips the comparison instead of failing it.
  if (std::system("command -v cjpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cjpeg";
  TempFolder folder;
  SaveQualityFifty(kWidth, kHeight, folder.Path() + "host.jpg");
  WritePpm(folder.Path() + "picture.ppm", kWidth, kHeight);
  // The single quotes keep a folder path with spaces in one argument.
  const std::string command = "cjpeg -dct float -quality 50 -baseline -outfile '" + folder.Path() +
                              "cjpeg.jpg' '" + folder.Path() + "picture.ppm'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string host = Bytes(folder.Path() + "host.jpg");
  // Bytes gives an empty string for a file it cannot open, so two missing files would compare as
  // equal below.
  EXPECT_FALSE(host.empty());
  EXPECT_TRUE(host == Bytes(folder.Path() + "cjpeg.jpg"));
}

TEST(JPEGImage, AFailedCompressionLeavesTheCreatedFileEmpty) {
  TempFolder folder;
  const std::string path = folder.Path() + "score1.JPG";
  TBitmap empty;
  TJPEGImage jpeg;
  jpeg.Assign(empty);
  try {
    jpeg.SaveToFile(path);
    FAIL() << "no exception";
  } catch (const EJPEG& e) {
    // The message carries libjpeg's error number, not its text.
    EXPECT_EQ(e.Message, "JPEG error #" + std::to_string(JERR_EMPTY_IMAGE));
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(JPEGImage, AFileThatCannotBeCreatedRaisesTheCreateErrorBeforeCompressing) {
  TempFolder folder;
  // A folder that already has the file's name makes the second path impossible to create; the
  // first one lacks its parent folder.
  folder.MakeFolder("score1.JPG");
  for (const std::string& path :
       {folder.Path() + "missing/score1.JPG", folder.Path() + "score1.JPG"}) {
    TBitmap empty;  // would fail to compress: the create error comes first
    TJPEGImage jpeg;
    jpeg.Assign(empty);
    try {
      jpeg.SaveToFile(path);
      ADD_FAILURE() << "no exception for " << path;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message, "Cannot create file " + path);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "missing"));
}
