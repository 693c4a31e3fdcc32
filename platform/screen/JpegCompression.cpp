#include "platform/screen/JpegCompression.h"

#include <csetjmp>
#include <cstdio>

// clang-format off
#include <jpeglib.h>  // needs <cstdio> before it
#include <jerror.h>   // extends jpeglib.h
// clang-format on

#include "platform/errors/Exceptions.h"
#include "platform/screen/GraphicsMessages.h"
#include "platform/text/StringRoutines.h"

namespace {

constexpr size_t kFirstBufferSize = 64 * 1024;

// The library calls back from C frames, which an exception must not cross: its error handler
// jumps back to Compress, and the exception is raised once the library has been left. The
// compressed bytes grow in a buffer of the session's own, which stays valid, and is freed, on
// every path (the library's own memory destination loses track of it after an error).
struct Session {
  ~Session() { std::free(buffer); }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_destination_mgr destination{};
  std::jmp_buf escape;
  unsigned char* buffer = nullptr;
  size_t capacity = 0;
  size_t size = 0;
};

Session& SessionOf(j_compress_ptr info) { return *static_cast<Session*>(info->client_data); }

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(static_cast<Session*>(info->client_data)->escape, 1);
}

void DropMessage(j_common_ptr, int) {}

void StartBuffer(j_compress_ptr info) {
  Session& session = SessionOf(info);
  session.buffer = static_cast<unsigned char*>(std::malloc(kFirstBufferSize));
  if (!session.buffer) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  session.capacity = kFirstBufferSize;
  session.destination.next_output_byte = session.buffer;
  session.destination.free_in_buffer = session.capacity;
}

boolean GrowBuffer(j_compress_ptr info) {
  Session& session = SessionOf(info);
  const size_t used = session.capacity;  // the library asks only when the buffer is full
  void* grown = std::realloc(session.buffer, 2 * used);
  if (!grown) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  session.buffer = static_cast<unsigned char*>(grown);
  session.capacity = 2 * used;
  session.destination.next_output_byte = session.buffer + used;
  session.destination.free_in_buffer = session.capacity - used;
  return TRUE;
}

void EndBuffer(j_compress_ptr info) {
  Session& session = SessionOf(info);
  session.size = session.capacity - session.destination.free_in_buffer;
}

J_COLOR_SPACE ColourSpaceOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Rgb:
      return JCS_RGB;
    case PixelLayout::Bgr:
      return JCS_EXT_BGR;
    case PixelLayout::Rgbx:
      return JCS_EXT_RGBX;
    case PixelLayout::Bgrx:
      return JCS_EXT_BGRX;
    case PixelLayout::Xrgb:
      return JCS_EXT_XRGB;
    case PixelLayout::Xbgr:
      return JCS_EXT_XBGR;
  }
  return JCS_RGB;
}

// The library turns every one of these layouts into the same colour image: the bytes do not
// depend on the layout the pixels came in.
void SetParameters(jpeg_compress_struct& info, const Pixels& picture, int quality) {
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = BytesPerPixel(picture.layout);
  info.in_color_space = ColourSpaceOf(picture.layout);
  jpeg_set_defaults(&info);
  info.dct_method = JDCT_FLOAT;
  jpeg_set_quality(&info, quality, TRUE);
}

void WriteRows(jpeg_compress_struct& info, const Pixels& picture) {
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = picture.Row(static_cast<int>(info.next_scanline));
    jpeg_write_scanlines(&info, &row, 1);
  }
}

// Holds no object with a destructor, so that the jump back skips nothing. Returns 0 when the
// picture has been compressed, otherwise the library's message code.
int Compress(Session* session, const Pixels& picture, int quality) {
  jpeg_compress_struct& info = session->info;
  info.err = jpeg_std_error(&session->errors);
  session->errors.error_exit = JumpOut;
  session->errors.emit_message = DropMessage;
  info.client_data = session;
  if (setjmp(session->escape)) return session->errors.msg_code;
  jpeg_create_compress(&info);
  session->destination.init_destination = StartBuffer;
  session->destination.empty_output_buffer = GrowBuffer;
  session->destination.term_destination = EndBuffer;
  info.dest = &session->destination;
  SetParameters(info, picture, quality);
  jpeg_start_compress(&info, TRUE);
  WriteRows(info, picture);
  jpeg_finish_compress(&info);
  return 0;
}

}  // namespace

JpegBytes CompressToJpeg(const Pixels& picture, int quality) {
  auto session = std::make_unique<Session>();
  const int code = Compress(session.get(), picture, quality);
  jpeg_destroy_compress(&session->info);
  if (code != 0) throw EJPEG(Format(kJpegError, code));
  JpegBytes bytes;
  bytes.data.reset(session->buffer);
  bytes.size = session->size;
  session->buffer = nullptr;
  return bytes;
}
