#include "platform/screen/PortalScreenshot.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// Long enough for a learner to answer the desktop's one-time question whether the course may
// take screenshots; the window does not respond meanwhile.
constexpr gint64 kAnswerLimitMs = 30000;

struct GVariantFree {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GFree {
  void operator()(gchar* p) const { g_free(p); }
};
using VariantPtr = std::unique_ptr<GVariant, GVariantFree>;

// The answer is dispatched on a main context of its own, so that no window event and no other
// command of the movie runs while the report waits.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
  }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;
  GMainContext* get() const { return context_; }

 private:
  GMainContext* context_;
};

struct Answer {
  std::string request;  // the request object's path, once the portal has named it
  bool given = false;
  guint32 response = 2;
  std::string uri;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  if (answer->given || answer->request != path ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
    return;
  GVariant* raw = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &answer->response, &raw);
  const VariantPtr results(raw);
  const gchar* uri = nullptr;
  if (g_variant_lookup(results.get(), "uri", "&s", &uri)) answer->uri = uri;
  answer->given = true;
}

class ResponseSubscription {
 public:
  ResponseSubscription(GDBusConnection* bus, Answer* answer)
      : bus_(bus),
        id_(g_dbus_connection_signal_subscribe(bus, kPortal, kRequestInterface, "Response", nullptr,
                                               nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse,
                                               answer, nullptr)) {}
  ~ResponseSubscription() { g_dbus_connection_signal_unsubscribe(bus_, id_); }
  ResponseSubscription(const ResponseSubscription&) = delete;
  ResponseSubscription& operator=(const ResponseSubscription&) = delete;

 private:
  GDBusConnection* bus_;
  guint id_;
};

int MillisecondsLeft(gint64 deadline) {
  return static_cast<int>(std::max<gint64>(0, (deadline - g_get_monotonic_time()) / 1000));
}

// The request object's path, or empty when the portal cannot be asked.
std::string AskForScreenshot(GDBusConnection* bus, gint64 deadline) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
  const VariantPtr reply(g_dbus_connection_call_sync(
      bus, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
      g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
      MillisecondsLeft(deadline), nullptr, nullptr));
  if (!reply) return {};
  const gchar* path = nullptr;
  g_variant_get(reply.get(), "(&o)", &path);
  return path;
}

gboolean MarkTimedOut(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// Runs the private context until the answer has come or the deadline has passed.
void WaitForAnswer(GMainContext* context, const Answer& answer, gint64 deadline) {
  bool timedOut = false;
  GSource* timer = g_timeout_source_new(static_cast<guint>(MillisecondsLeft(deadline)));
  g_source_set_callback(timer, MarkTimedOut, &timedOut, nullptr);
  g_source_attach(timer, context);
  while (!answer.given && !timedOut) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
}

// A request left unanswered is withdrawn, so that no picture comes after the report has given up.
void CloseRequest(GDBusConnection* bus, const std::string& request) {
  g_dbus_connection_call(bus, kPortal, request.c_str(), kRequestInterface, "Close", nullptr,
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

// Loads the portal's picture and removes its file, read or not.
GObjectRef<GdkPixbuf> LoadAndRemove(const std::string& uri) {
  const std::unique_ptr<gchar, GFree> path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  if (!path) return {};
  GObjectRef<GdkPixbuf> picture(gdk_pixbuf_new_from_file(path.get(), nullptr));
  g_unlink(path.get());
  return picture;
}

}  // namespace

GObjectRef<GdkPixbuf> TakePortalScreenshot() {
  const gint64 deadline = g_get_monotonic_time() + kAnswerLimitMs * 1000;
  const GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus.get()) return {};
  const PrivateContext context;  // after the shared connection, which keeps the main one
  Answer answer;
  const ResponseSubscription subscription(bus.get(), &answer);
  answer.request = AskForScreenshot(bus.get(), deadline);
  if (answer.request.empty()) return {};
  WaitForAnswer(context.get(), answer, deadline);
  if (!answer.given) {
    CloseRequest(bus.get(), answer.request);
    return {};
  }
  if (answer.response != 0 || answer.uri.empty()) return {};
  return LoadAndRemove(answer.uri);
}
