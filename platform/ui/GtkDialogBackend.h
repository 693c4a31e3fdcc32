#pragma once
#include "platform/ui/DialogBackend.h"

// Message boxes as GTK message dialogs run in their own modal loop.
class GtkDialogBackend : public DialogBackend {
 protected:
  void ShowBox(const AnsiString& text, const AnsiString& caption, int flags) override;
};
