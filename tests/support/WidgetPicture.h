#pragma once
// What the screen shows of a widget of the test's own window, read back from the X server.
#include <cstddef>
#include <vector>

#include "tests/support/Rgb.h"

typedef struct _GtkWidget GtkWidget;
struct _XImage;

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // rows top first

  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels of the area (clipped to the picture) whose colour is not `background`.
  int Ink(int x, int y, int w, int h, Rgb background) const;
  // Pixels of the area in which the two pictures differ by more than `tolerance` in a channel.
  int Differences(const Picture& other, int tolerance) const;
  bool AllOf(Rgb colour) const;
};

// The pixels of an X image, which it takes and frees; an empty picture for none.
Picture PictureOf(_XImage* image);

// The widget's area as the screen shows it now; an empty picture when it is not on screen.
Picture WidgetPicture(GtkWidget* widget);
