/*
 * Holds a widget in its form for the control's lifetime.
 */
#include "platform/ui/TControl.h"

#include <gtk/gtk.h>

#include "platform/ui/TForm.h"

TControl::TControl(TForm* form, GtkWidget* widget)
    : TComponent(form), form_(form), widget_(widget) {
  g_object_ref_sink(widget_);
  form_->InsertControl(this);
}

TControl::~TControl() {
  // RemoveControl still uses the widget, so the reference goes last.
  form_->RemoveControl(this);
  g_object_unref(widget_);
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  form_->Realign();
}
