#pragma once
// Finding and driving another process's top-level windows, as a window manager or a user would.
#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};
std::string ToString(const ScreenRect& rect);  // "1280x800+0+0"

class X11Windows {
 public:
  X11Windows();
  ~X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  Display* display() const { return display_; }
  // Waits until a mapped top-level window with this title exists; 0 when none came in time.
  Window WaitForWindow(const std::string& title, int timeoutMs = 20000) const;
  std::vector<Window> TopLevelWindows() const;
  std::string Title(Window window) const;
  bool IsMapped(Window window) const;
  std::pair<int, int> Size(Window window) const;
  // The client area on the screen.
  ScreenRect ClientRect(Window window) const;
  // The client area with the frame the window manager reports in _NET_FRAME_EXTENTS around it.
  ScreenRect OuterRect(Window window) const;
  // _NET_FRAME_EXTENTS (left, right, top, bottom); empty when the window has none.
  std::vector<long> FrameExtents(Window window) const;
  // The first desktop's _NET_WORKAREA; the whole screen when no window manager sets one.
  ScreenRect WorkArea() const;
  // Maps a panel along the bottom edge that reserves `height` pixels (a strut), as a desktop's
  // panel does; DestroyWindow takes it away again.
  Window AddBottomPanel(int height) const;
  void DestroyWindow(Window window) const;
  // Polls until the condition holds; false when it did not in time.
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) const;
  // The functions and decorations of _MOTIF_WM_HINTS; false when the window sets none.
  bool MotifHints(Window window, unsigned long& functions, unsigned long& decorations) const;
  // Sends WM_DELETE_WINDOW, as a window manager does for its close button.
  void RequestClose(Window window) const;
  // Presses and releases a key (a keysym name such as "Return") in the window.
  void PressKey(Window window, const std::string& keysym) const;

 private:
  Window FindTitled(Window parent, const std::string& title, int depth) const;
  Display* display_;
};
