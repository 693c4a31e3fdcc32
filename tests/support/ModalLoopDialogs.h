#pragma once
// A dialog backend whose boxes each run a modal loop of the main context, as GTK's do, without
// windows: a test answers the innermost box when it likes.
#include <glib.h>

#include <vector>

#include "platform/ui/DialogBackend.h"
#include "platform/ui/TApplication.h"

class ModalLoopDialogs : public DialogBackend {
 public:
  void ShowBox(const AnsiString&, const AnsiString&, int) override {
    if (Application && Application->Terminated()) return;
    answered_.push_back(false);
    const size_t box = answered_.size() - 1;
    while (!answered_[box] && !(Application && Application->Terminated()))
      g_main_context_iteration(nullptr, TRUE);
    answered_.pop_back();
  }
  // False when no box is open, or the innermost one has been answered already.
  bool AnswerInnermost() {
    if (answered_.empty() || answered_.back()) return false;
    answered_.back() = true;
    return true;
  }

 private:
  std::vector<bool> answered_;
};
