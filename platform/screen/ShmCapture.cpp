#include "platform/screen/ShmCapture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/screen/XErrorTrap.h"
#include "platform/screen/XImagePixels.h"

// One segment, attached here and by the server. It is marked for removal as soon as both have
// it, so that the system frees it with the last of them, whatever ends the program.
class ShmSegment {
 public:
  ShmSegment(std::shared_ptr<Display> display, size_t size) : display_(std::move(display)) {
    info_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (info_.shmid < 0) return;
    void* address = shmat(info_.shmid, nullptr, 0);
    if (address != reinterpret_cast<void*>(-1)) {
      info_.shmaddr = static_cast<char*>(address);
      info_.readOnly = False;
      XErrorTrap trap(display_.get());
      attached_ = XShmAttach(display_.get(), &info_) && !trap.Failed();
    }
    shmctl(info_.shmid, IPC_RMID, nullptr);
    if (attached_) size_ = size;
  }
  ~ShmSegment() {
    if (attached_) {
      XShmDetach(display_.get(), &info_);
      XSync(display_.get(), False);
    }
    if (info_.shmaddr) shmdt(info_.shmaddr);
  }
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;

  bool Attached() const { return attached_; }
  size_t Size() const { return size_; }
  XShmSegmentInfo* Info() { return &info_; }
  uint8_t* Data() const { return reinterpret_cast<uint8_t*>(info_.shmaddr); }

 private:
  std::shared_ptr<Display> display_;
  XShmSegmentInfo info_{};
  bool attached_ = false;
  size_t size_ = 0;
};

namespace {

// Only the image's header: its pixels are the segment's.
struct ShmImageFree {
  void operator()(XImage* image) const {
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
  }
};
using ShmImagePtr = std::unique_ptr<XImage, ShmImageFree>;

bool TrueColorScreen(Display* display) {
  return DefaultVisual(display, DefaultScreen(display))->c_class == TrueColor;
}

}  // namespace

ShmCapture::ShmCapture(std::shared_ptr<Display> display)
    : display_(std::move(display)),
      usable_(XShmQueryExtension(display_.get()) && TrueColorScreen(display_.get())) {}

ShmCapture::~ShmCapture() = default;

std::optional<Pixels> ShmCapture::Capture(int x, int y, int width, int height) {
  if (!usable_) return std::nullopt;
  Display* display = display_.get();
  const int screen = DefaultScreen(display);
  XShmSegmentInfo header{};
  const ShmImagePtr image(XShmCreateImage(
      display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
      &header, static_cast<unsigned>(width), static_cast<unsigned>(height)));
  if (!image) return std::nullopt;
  const std::optional<PixelLayout> layout = LayoutOf(*image);
  if (!layout) {
    usable_ = false;
    return std::nullopt;
  }
  const std::shared_ptr<ShmSegment> segment =
      SegmentFor(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height));
  if (!segment) return std::nullopt;
  image->obdata = reinterpret_cast<char*>(segment->Info());
  image->data = segment->Info()->shmaddr;
  XErrorTrap trap(display);
  if (!XShmGetImage(display, RootWindow(display, screen), image.get(), x, y, AllPlanes) ||
      trap.Failed())
    return std::nullopt;
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.stride = static_cast<size_t>(image->bytes_per_line);
  pixels.layout = *layout;
  pixels.data = segment->Data();
  pixels.owner = segment;
  return pixels;
}

// The kept segment while nothing else holds its pixels and it is large enough; otherwise a new
// one, kept in its place. A server that cannot attach one is not asked again.
std::shared_ptr<ShmSegment> ShmCapture::SegmentFor(size_t size) {
  if (kept_ && kept_.use_count() == 1 && kept_->Size() >= size) return kept_;
  kept_.reset();
  auto segment = std::make_shared<ShmSegment>(display_, size);
  if (!segment->Attached()) {
    usable_ = false;
    return nullptr;
  }
  kept_ = segment;
  return segment;
}
