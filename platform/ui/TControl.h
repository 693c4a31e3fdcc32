#pragma once
// A visual control placed in a form, wrapping one GTK widget.
#include "platform/ui/TComponent.h"

typedef struct _GtkWidget GtkWidget;
class TForm;

enum TAlign { alNone, alClient };

class TControl : public TComponent {
 public:
  // The control takes a reference on the widget and places it in the form's client area.
  TControl(TForm* form, GtkWidget* widget);
  ~TControl() override;

  GtkWidget* Widget() const { return widget_; }
  TForm* Form() const { return form_; }
  TAlign Align() const { return align_; }
  // Setting the alignment realigns the form's controls, even when it does not change.
  void SetAlign(TAlign align);
  int TabOrder = 0;

 private:
  TForm* form_;
  GtkWidget* widget_;
  TAlign align_ = alNone;
};
