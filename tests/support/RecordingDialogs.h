#pragma once
// A dialog backend that records every box and can run work while a box is "open".
#include <functional>
#include <ostream>
#include <vector>

#include "platform/ui/DialogBackend.h"

struct RecordedBox {
  AnsiString text;
  AnsiString caption;
  int flags;
  bool operator==(const RecordedBox&) const = default;
  friend void PrintTo(const RecordedBox& box, std::ostream* out) {
    *out << "{\"" << box.text << "\", \"" << box.caption << "\", 0x" << std::hex << box.flags
         << std::dec << "}";
  }
};

class RecordingDialogs : public DialogBackend {
 public:
  void ShowBox(const AnsiString& text, const AnsiString& caption, int flags) override {
    boxes.push_back({text, caption, flags});
    if (whileOpen) {
      auto work = std::move(whileOpen);  // one-shot, so that nested boxes do not repeat it
      whileOpen = nullptr;
      work(boxes.back());
    }
  }

  std::vector<RecordedBox> boxes;
  // Runs inside the next box's modal loop, as a user's or the movie's action would.
  std::function<void(const RecordedBox&)> whileOpen;
};
