#pragma once
// Baseline JPEG compression of a picture with libjpeg, in memory.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/screen/Pixels.h"

struct JpegBytes {
  struct Free {
    void operator()(unsigned char* p) const { std::free(p); }
  };
  std::unique_ptr<unsigned char, Free> data;
  size_t size = 0;
};

// Compresses the picture, top row first, as a colour image with the library's defaults, the
// floating-point DCT and baseline tables of the given quality; the rows go to the library in the
// layout they are held in. An error of the library raises EJPEG with its message code; its
// warnings are dropped.
JpegBytes CompressToJpeg(const Pixels& picture, int quality);
