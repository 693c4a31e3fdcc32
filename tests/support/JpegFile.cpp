/*
 * Reads a JPEG file into a JpegFile with libjpeg and computes the quantisation tables to compare
 * it with. ReadJpegFile loads the bytes, finds the frame marker by its own walk through the
 * segments, and lets Decode fill in the rest. Library errors come back to Decode by a long jump,
 * so the decoder state lives in a Reader outside Decode's frame.
 */
#include "tests/support/JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

// clang-format off
#include <jpeglib.h>  // needs <cstdio> before it
// clang-format on

namespace {

// The example tables of the JPEG standard (its Annex K), in natural order.
constexpr int kLuminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr int kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Zeroed at creation, so that destroying info is harmless even when decoding stopped early.
struct Reader {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf escape;
};

// Replaces libjpeg's default error exit, which would end the whole test process. It must not
// return, and finds its Reader through client_data.
[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(static_cast<Reader*>(info->client_data)->escape, 1);
}

// The marker of the first frame header in the file, 0 when there is none.
int FrameMarker(const std::vector<uint8_t>& bytes) {
  size_t at = 2;  // after SOI
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const int marker = bytes[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return marker;
    // The length is big-endian and counts its own two bytes but not the marker. A segment at 2
    // with length bytes 00 10 is 16 long, so the next marker is at 2 + 2 + 16 = 20.
    at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
  }
  return 0;
}

// Holds nothing with a destructor, so that the library's jump back skips nothing.
bool Decode(Reader* reader, const std::vector<uint8_t>& bytes, JpegFile* file) {
  jpeg_decompress_struct& info = reader->info;
  info.err = jpeg_std_error(&reader->errors);
  reader->errors.error_exit = JumpOut;
  info.client_data = reader;
  // Returns here a second time, with 1, when the library reports an error; the fields already
  // filled in stay as they are.
  if (setjmp(reader->escape)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  for (int t = 0; t < 2; ++t)
    if (info.quant_tbl_ptrs[t])
      std::copy_n(info.quant_tbl_ptrs[t]->quantval, 64, file->quantTables[t].begin());
  file->progressive = info.progressive_mode;
  file->ycbcr = info.jpeg_color_space == JCS_YCbCr;
  file->components = info.num_components;
  // Has to stand between reading the header, which sets the default output format, and starting
  // the decompression, which uses it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  file->width = static_cast<int>(info.output_width);
  file->height = static_cast<int>(info.output_height);
  file->rgb.resize(3 * static_cast<size_t>(file->width) * file->height);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline by the rows it has read, so each row lands directly
    // after the one before.
    JSAMPROW row = file->rgb.data() + 3 * static_cast<size_t>(file->width) * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

Rgb JpegFile::Pixel(int x, int y) const {
  // No range check: x and y must lie inside the picture. With width 4, pixel (1, 2) starts at byte
  // 3 * (2 * 4 + 1) = 27.
  const uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
  return {p[0], p[1], p[2]};
}

JpegFile ReadJpegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  JpegFile file;
  if (bytes.size() < 4) return file;
  file.frameMarker = FrameMarker(bytes);
  auto reader = std::make_unique<Reader>();
  file.valid = Decode(reader.get(), bytes, &file);
  jpeg_destroy_decompress(&reader->info);
  return file;
}

std::array<std::array<int, 64>, 2> StandardQuantTables(int quality) {
  const long scale = jpeg_quality_scaling(quality);
  std::array<std::array<int, 64>, 2> tables{};
  for (int i = 0; i < 64; ++i) {
    // Rounds to the nearest whole number and keeps the result within a baseline table's 1 to 255.
    // Quality 75 gives scale 50, so 16 becomes 850 / 100 = 8; quality 100 gives scale 0, and each
    // entry is raised to 1.
    tables[0][i] = static_cast<int>(std::clamp((kLuminance[i] * scale + 50) / 100, 1L, 255L));
    tables[1][i] = static_cast<int>(std::clamp((kChrominance[i] * scale + 50) / 100, 1L, 255L));
  }
  return tables;
}
