/*
 * Looks at and drives the windows of other X clients over a display connection of its own, opened
 * in the constructor and closed in the destructor. Queries ask the server afresh, so an answer
 * holds only for the moment it was given, which is why the waiting methods poll. WaitForWindow
 * repeats the tree search of FindTitled, and OuterRect widens ClientRect by FrameExtents. The
 * methods that send something end with a flush, since requests could otherwise stay in Xlib's
 * buffer.
 */
#include "tests/support/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {
// Another program's window can go between listing it and asking about it: that is no fault of
// the test, whose queries then come back empty.
int IgnoreVanishedWindows(Display*, XErrorEvent* error) {
  // Returning at all is what keeps the test running: Xlib's default handler would end the process.
  // Xlib ignores the value returned.
  if (error->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s\n", text);
  return 0;
}
}  // namespace

X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  // Xlib has one error handler for the whole process, so this one also receives the errors of
  // other connections and replaces the handler set before.
  XSetErrorHandler(IgnoreVanishedWindows);
}

X11Windows::~X11Windows() { XCloseDisplay(display_); }

std::vector<Window> X11Windows::TopLevelWindows() const {
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> windows;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    windows.assign(children, children + count);
    XFree(children);
  }
  return windows;
}

std::string X11Windows::Title(Window window) const {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  std::string title;
  // The length counts 32-bit units, so at most 4096 bytes of the title are read. A property of
  // another type than UTF8_STRING comes back without items and leaves the title empty.
  if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

bool X11Windows::IsMapped(Window window) const {
  XWindowAttributes attributes;
  // A window that is mapped itself but has an unmapped ancestor is not IsViewable, so it does not
  // count as mapped here.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

std::string ToString(const ScreenRect& rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

namespace {
// A property of 32-bit items, which Xlib hands over as longs.
std::vector<long> LongsProperty(Display* display, Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // The items must be read as longs even where a long has 64 bits, and the check of the format
  // keeps 8-bit and 16-bit properties from being read that way.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  // Stands outside the check above because data of another format has to be freed as well.
  if (data) XFree(data);
  return values;
}
}  // namespace

ScreenRect X11Windows::ClientRect(Window window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent, which may be the window manager's
  // frame. Translating the window's own corner (0, 0) gives its place on the screen.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::vector<long> X11Windows::FrameExtents(Window window) const {
  std::vector<long> extents = LongsProperty(display_, window, "_NET_FRAME_EXTENTS");
  // Any other length counts as no extents, so a caller may index four values once the list is not
  // empty.
  if (extents.size() != 4) extents.clear();
  return extents;
}

ScreenRect X11Windows::OuterRect(Window window) const {
  ScreenRect rect = ClientRect(window);
  const std::vector<long> frame = FrameExtents(window);
  if (frame.empty()) return rect;
  // With extents 2, 2, 30, 2 a client of 800x600+100+100 becomes 804x632+98+70.
  rect.x -= static_cast<int>(frame[0]);
  rect.y -= static_cast<int>(frame[2]);
  rect.width += static_cast<int>(frame[0] + frame[1]);
  rect.height += static_cast<int>(frame[2] + frame[3]);
  return rect;
}

ScreenRect X11Windows::WorkArea() const {
  const std::vector<long> area =
      LongsProperty(display_, DefaultRootWindow(display_), "_NET_WORKAREA");
  if (area.size() >= 4)
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

Window X11Windows::AddBottomPanel(int height) const {
  const int screen = DefaultScreen(display_);
  const int width = DisplayWidth(display_, screen);
  const int top = DisplayHeight(display_, screen) - height;
  const Window panel = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, top, width,
                                           height, 0, 0, BlackPixel(display_, screen));
  // The type and the struts are set before the window is mapped, so that a window manager finds
  // them when it takes the window over.
  const Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
  // Format 32 makes Xlib read the data as longs, hence an Atom here and arrays of long below
  // rather than 32-bit integers.
  XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
  const long strut[4] = {0, 0, 0, height};  // left, right, top, bottom
  XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
  // The last two values are the ends of the bottom strut along x, both inclusive: 0 and 1279 on a
  // screen 1280 wide.
  const long partial[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
  XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(partial),
                  12);
  XMapWindow(display_, panel);
  XFlush(display_);
  return panel;
}

void X11Windows::DestroyWindow(Window window) const {
  XDestroyWindow(display_, window);
  XFlush(display_);
}

std::pair<int, int> X11Windows::Size(Window window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

bool X11Windows::WaitUntil(const std::function<bool()>& condition, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition comes before the clock, so it is tested at least once even with a timeout of 0,
  // and once more after the last sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

namespace {
// A window manager puts each top-level window into a frame window of its own: the client is
// then a child of the root's child.
constexpr int kFrameDepth = 3;
}  // namespace

Window X11Windows::FindTitled(Window parent, const std::string& title, int depth) const {
  Window root, parentOut;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, parent, &root, &parentOut, &children, &count)) return 0;
  // The list is copied so that Xlib's memory can be freed before the recursion and the early
  // returns. Without children the copy is empty.
  std::vector<Window> windows(children, children + count);
  if (children) XFree(children);
  // The whole level is tried before going deeper. From the root with depth 3 the search reaches
  // the children, their children and one level below those.
  for (Window window : windows)
    if (Title(window) == title && IsMapped(window)) return window;
  if (depth > 1)
    for (Window window : windows)
      if (Window found = FindTitled(window, title, depth - 1)) return found;
  return 0;
}

Window X11Windows::WaitForWindow(const std::string& title, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Here the clock comes first: a timeout of 0 returns 0 without a search.
  while (std::chrono::steady_clock::now() < deadline) {
    if (Window window = FindTitled(DefaultRootWindow(display_), title, kFrameDepth)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

bool X11Windows::MotifHints(Window window, unsigned long& functions,
                            unsigned long& decorations) const {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom hints = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
  if (XGetWindowProperty(display_, window, hints, 0, 5, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success ||
      !data || count < 3) {
    if (data) XFree(data);
    // The caller's two variables keep their values on this path.
    return false;
  }
  const auto* values = reinterpret_cast<unsigned long*>(data);
  constexpr unsigned long kFunctionsFlag = 1, kDecorationsFlag = 2;
  // The first item tells which fields count. A field that is not flagged is reported with all bits
  // set: items 2, 0, 0 give functions ~0 and decorations 0.
  functions = (values[0] & kFunctionsFlag) ? values[1] : ~0ul;
  decorations = (values[0] & kDecorationsFlag) ? values[2] : ~0ul;
  XFree(data);
  return true;
}

void X11Windows::RequestClose(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events that client has selected.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void X11Windows::PressKey(Window window, const std::string& keysym) const {
  // The key code stands for the key, not for its shift level: "a" and "A" usually give the same
  // code, and the zeroed event below holds no modifier.
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
  for (int type : {KeyPress, KeyRelease}) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display_;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display_);
    event.xkey.keycode = code;
    event.xkey.same_screen = True;
    // Propagation is on: when no client has selected key events on the window itself, the event
    // goes up to an ancestor where one has.
    XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
  XFlush(display_);
}
