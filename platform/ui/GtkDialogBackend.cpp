#include "platform/ui/GtkDialogBackend.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "platform/ui/TApplication.h"
#include "platform/ui/TForm.h"

namespace {

GtkMessageType MessageTypeOf(int flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION:
      return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING:
      return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION:
      return GTK_MESSAGE_INFO;
    default:
      return GTK_MESSAGE_OTHER;
  }
}

// GTK takes only valid UTF-8; course texts may hold anything.
AnsiString ValidUtf8(const AnsiString& text) {
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  AnsiString result(valid);
  g_free(valid);
  return result;
}

gboolean KeepOnDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

void NoteResponse(GtkDialog*, gint, gpointer closed) { *static_cast<bool*>(closed) = true; }

// The box's own modal loop (gtk_dialog_run's, less its private loop): it ends when the box is
// answered and also on the application's quit request, which then ends the loops outside it.
void RunUntilClosedOrQuit(GtkDialog* dialog) {
  bool closed = false;
  g_signal_connect(dialog, "response", G_CALLBACK(NoteResponse), &closed);
  // GtkDialog answers a close from the window manager with a response, then destroys itself.
  g_signal_connect(dialog, "delete-event", G_CALLBACK(KeepOnDelete), nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_widget_show(GTK_WIDGET(dialog));
  while (!closed && !(Application && Application->Terminated()))
    g_main_context_iteration(nullptr, TRUE);
  g_signal_handlers_disconnect_by_data(dialog, &closed);
}

}  // namespace

void GtkDialogBackend::ShowBox(const AnsiString& text, const AnsiString& caption, int flags) {
  if (!gdk_display_get_default()) {  // no display to show a box on: say it where it can be seen
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  if (Application && Application->Terminated()) return;
  GtkWindow* parent = nullptr;
  if (Application && Application->MainForm) parent = Application->MainForm->Window();
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, MessageTypeOf(flags),
                                             GTK_BUTTONS_OK, "%s", ValidUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ValidUtf8(caption).c_str());
  RunUntilClosedOrQuit(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}
