#include "platform/ui/TControl.h"

#include <gtk/gtk.h>

#include "platform/ui/TForm.h"

namespace {
// A control that draws itself in a window of its own repaints without painting the form, as a
// child window of the desktop's does: a movie that redraws its frames leaves the form at rest.
void OwnNativeWindow(GtkWidget* widget, gpointer) {
  if (gtk_widget_get_has_window(widget)) gdk_window_ensure_native(gtk_widget_get_window(widget));
}
}  // namespace

TControl::TControl(TForm* form, GtkWidget* widget)
    : TComponent(form), form_(form), widget_(widget) {
  g_object_ref_sink(widget_);
  g_signal_connect_after(widget_, "realize", G_CALLBACK(OwnNativeWindow), nullptr);
  form_->InsertControl(this);
}

TControl::~TControl() {
  form_->RemoveControl(this);
  g_object_unref(widget_);
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  form_->Realign();
}
