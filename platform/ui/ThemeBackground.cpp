/*
 * Sets a realized widget's window background from a named theme colour.
 */
#include "platform/ui/ThemeBackground.h"

#include <gtk/gtk.h>

void FillWithThemeBackground(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkRGBA background;
  // An unrealized widget has no window; a theme may not define the colour.
  if (!window || !gtk_style_context_lookup_color(gtk_widget_get_style_context(widget),
                                                 "theme_bg_color", &background))
    return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(window, &background);
  G_GNUC_END_IGNORE_DEPRECATIONS
}
