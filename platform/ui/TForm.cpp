#include "platform/ui/TForm.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "platform/ui/TApplication.h"
#include "platform/ui/TControl.h"

namespace {

// What the window manager draws around the client area, from _NET_FRAME_EXTENTS; none without a
// window manager.
TForm::FrameExtents FrameExtentsOf(GdkWindow* window) {
  TForm::FrameExtents extents;
  if (!window || !GDK_IS_X11_WINDOW(window)) return extents;
  GdkDisplay* display = gdk_window_get_display(window);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  gdk_x11_display_error_trap_push(display);
  const int status =
      XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window),
                         gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS"), 0, 4,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (status == Success && data && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);  // format 32 arrives as longs
    extents = {static_cast<int>(values[0]), static_cast<int>(values[1]),
               static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  if (data) XFree(data);
  return extents;
}

// Asks the window manager for _NET_FRAME_EXTENTS before the window is mapped, so that the first
// placement can already leave room for the frame.
void RequestFrameExtents(GdkWindow* window) {
  if (!window || !GDK_IS_X11_WINDOW(window)) return;
  GdkScreen* screen = gdk_window_get_screen(window);
  if (!gdk_x11_screen_supports_net_wm_hint(
          screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
    return;
  GdkDisplay* display = gdk_window_get_display(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(window);
  event.xclient.message_type =
      gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
  event.xclient.format = 32;
  XSendEvent(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_screen_get_root_window(screen)),
             False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The X server fills the window with the theme's background when it maps, so that the first
// picture of the window is never the black of an area nobody has painted yet.
void FillWithThemeBackground(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkRGBA background;
  if (!window || !gtk_style_context_lookup_color(gtk_widget_get_style_context(widget),
                                                 "theme_bg_color", &background))
    return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(window, &background);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

bool IsPropertyChange(const GdkXEvent* xevent, const char* property) {
  const auto* event = static_cast<const XEvent*>(xevent);
  return event->type == PropertyNotify &&
         event->xproperty.atom == gdk_x11_get_xatom_by_name(property);
}

}  // namespace

struct TForm::Signals {
  static gboolean Delete(GtkWidget*, GdkEvent*, gpointer form) {
    static_cast<TForm*>(form)->Close();
    return TRUE;
  }
  static gboolean Draw(GtkWidget*, cairo_t*, gpointer data) {
    auto* form = static_cast<TForm*>(data);
    if (!form->exposed_) return FALSE;
    form->exposed_ = false;
    if (form->OnPaint) DispatchEvent([form] { form->OnPaint(form); });
    return FALSE;
  }
  // The X server asks for a picture where it has none: the window was mapped or uncovered.
  static GdkFilterReturn OwnExpose(GdkXEvent* xevent, GdkEvent*, gpointer form) {
    if (static_cast<const XEvent*>(xevent)->type == Expose)
      static_cast<TForm*>(form)->exposed_ = true;
    return GDK_FILTER_CONTINUE;
  }
  static void SizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* form = static_cast<TForm*>(data);
    if (allocation->width == form->lastWidth_ && allocation->height == form->lastHeight_) return;
    form->lastWidth_ = allocation->width;
    form->lastHeight_ = allocation->height;
    form->exposed_ = true;
    if (form->OnResize) DispatchEvent([form] { form->OnResize(form); });
  }
  static void ScreenChanged(GdkScreen*, gpointer form) {
    static_cast<TForm*>(form)->PlaceOverWorkArea();
  }
  // Panels that change size change only the root window's _NET_WORKAREA.
  static GdkFilterReturn RootProperty(GdkXEvent* xevent, GdkEvent*, gpointer form) {
    if (IsPropertyChange(xevent, "_NET_WORKAREA")) static_cast<TForm*>(form)->PlaceOverWorkArea();
    return GDK_FILTER_CONTINUE;
  }
  // The window manager tells its frame's size once it has one, and again when it changes.
  static GdkFilterReturn OwnProperty(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* form = static_cast<TForm*>(data);
    if (IsPropertyChange(xevent, "_NET_FRAME_EXTENTS") &&
        FrameExtentsOf(gtk_widget_get_window(form->window_)) != form->placedExtents_)
      form->PlaceOverWorkArea();
    return GDK_FILTER_CONTINUE;
  }
};

TForm::TForm(TComponent* owner)
    : TComponent(owner),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      clientArea_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
  g_object_ref_sink(window_);
  gtk_container_add(GTK_CONTAINER(window_), clientArea_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::Delete), this);
  g_signal_connect(window_, "draw", G_CALLBACK(Signals::Draw), this);
  g_signal_connect(window_, "size-allocate", G_CALLBACK(Signals::SizeAllocate), this);
}

TForm::~TForm() {
  DestroyComponents();
  if (GdkWindow* own = gtk_widget_get_window(window_)) {
    gdk_window_remove_filter(own, Signals::OwnProperty, this);
    gdk_window_remove_filter(own, Signals::OwnExpose, this);
  }
  if (GdkScreen* screen = gtk_widget_get_screen(window_)) {
    g_signal_handlers_disconnect_by_data(screen, this);
    if (GdkWindow* root = gdk_screen_get_root_window(screen))
      gdk_window_remove_filter(root, Signals::RootProperty, this);
  }
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  if (Application && Application->MainForm == this) Application->MainForm = nullptr;
}

void TForm::BeforeDestruction() {
  destroying_ = true;
  if (OnDestroy) DispatchEvent([this] { OnDestroy(this); });
}

GtkWindow* TForm::Window() const { return GTK_WINDOW(window_); }

void TForm::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  gtk_window_set_title(GTK_WINDOW(window_), caption.c_str());
}

void TForm::Show() {
  gtk_window_set_default_size(GTK_WINDOW(window_), Width, Height);
  gtk_widget_show_all(clientArea_);
  gtk_widget_realize(window_);
  gdk_window_add_filter(gtk_widget_get_window(window_), Signals::OwnExpose, this);
  FillWithThemeBackground(window_);
  ApplyBorderIcons();
  if (OnShow) DispatchEvent([this] { OnShow(this); });
  if (FillWorkArea) {
    GdkWindow* own = gtk_widget_get_window(window_);
    RequestFrameExtents(own);
    gdk_window_add_filter(own, Signals::OwnProperty, this);
  }
  gtk_widget_show(window_);
  if (FillWorkArea) {
    PlaceOverWorkArea();
    GdkScreen* screen = gtk_widget_get_screen(window_);
    g_signal_connect(screen, "monitors-changed", G_CALLBACK(Signals::ScreenChanged), this);
    g_signal_connect(screen, "size-changed", G_CALLBACK(Signals::ScreenChanged), this);
    GdkWindow* root = gdk_screen_get_root_window(screen);
    gdk_window_set_events(root,
                          GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, Signals::RootProperty, this);
  }
}

void TForm::Close() {
  gtk_widget_hide(window_);
  if (Application && Application->MainForm == this) Application->Terminate();
}

void TForm::ApplyBorderIcons() {
  if (MaximizeButton) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  // With GDK_*_ALL the named bits are the ones taken away.
  gdk_window_set_functions(gdkWindow, GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
  gdk_window_set_decorations(gdkWindow, GdkWMDecoration(GDK_DECOR_ALL | GDK_DECOR_MAXIMIZE));
}

// The whole window, frame included, covers the work area: the client area is what the frame
// leaves of it.
void TForm::PlaceOverWorkArea() {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  placedExtents_ = FrameExtentsOf(gtk_widget_get_window(window_));
  const FrameExtents& frame = placedExtents_;
  // With north-west gravity the window manager puts the frame's corner at the position asked.
  const int width = std::max(1, area.width - frame.left - frame.right);
  const int height = std::max(1, area.height - frame.top - frame.bottom);
  gtk_window_move(GTK_WINDOW(window_), area.x, area.y);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  // GTK sends no new request while it still waits for the window manager's answer to the last
  // one, which some never give when they have already moved the window themselves; the window
  // itself is asked too, so that a work area that changes back is always followed.
  if (GdkWindow* own = gtk_widget_get_window(window_); own && gtk_widget_get_mapped(window_))
    gdk_window_move_resize(own, area.x, area.y, width, height);
}

void TForm::SetActiveControl(TControl* control) {
  activeControl_ = control;
  // Focus moves only when it is elsewhere: a GTK focus change redraws the control, and a paint
  // handler that set the focus anew every time would never let the window rest.
  if (control && !destroying_ && gtk_window_get_focus(GTK_WINDOW(window_)) != control->Widget())
    gtk_widget_grab_focus(control->Widget());
}

void TForm::InsertControl(TControl* control) {
  controls_.push_back(control);
  gtk_widget_set_can_focus(control->Widget(), TRUE);
  gtk_box_pack_start(GTK_BOX(clientArea_), control->Widget(), FALSE, FALSE, 0);
}

void TForm::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (activeControl_ == control) activeControl_ = nullptr;
  if (gtk_widget_get_parent(control->Widget()) == clientArea_)
    gtk_container_remove(GTK_CONTAINER(clientArea_), control->Widget());
}

void TForm::Realign() {
  for (TControl* control : controls_) {
    const gboolean fill = control->Align() == alClient;
    gboolean expand = FALSE, filled = FALSE;
    guint padding = 0;
    GtkPackType pack = GTK_PACK_START;
    gtk_box_query_child_packing(GTK_BOX(clientArea_), control->Widget(), &expand, &filled, &padding,
                                &pack);
    // A resize redraws the control, which paints the form again: only a real change may
    // queue one, or a still window would never rest.
    if (expand == fill && filled == fill && padding == 0 && pack == GTK_PACK_START) continue;
    gtk_box_set_child_packing(GTK_BOX(clientArea_), control->Widget(), fill, fill, 0,
                              GTK_PACK_START);
    gtk_widget_queue_resize(control->Widget());
  }
}
