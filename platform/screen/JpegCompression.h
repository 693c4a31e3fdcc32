#pragma once
// Baseline JPEG compression of 24-bit RGB pixels with libjpeg, in memory.
#include <cstdint>
#include <cstdlib>
#include <memory>

struct JpegBytes {
  struct Free {
    void operator()(unsigned char* p) const { std::free(p); }
  };
  std::unique_ptr<unsigned char, Free> data;
  size_t size = 0;
};

// Compresses `height` rows of `width` pixels (red, green, blue bytes, top row first) with the
// library's defaults, the floating-point DCT and baseline tables of the given quality. An error
// of the library raises EJPEG with its message code; its warnings are dropped.
JpegBytes CompressRgbToJpeg(const uint8_t* rgb, int width, int height, int quality);
