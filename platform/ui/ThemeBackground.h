#pragma once
// The X server fills a window with this background when it maps, so that the first picture of
// the window is never the black of an area nobody has painted yet.
typedef struct _GtkWidget GtkWidget;

// Gives the widget's own window the theme's background colour.
void FillWithThemeBackground(GtkWidget* widget);
