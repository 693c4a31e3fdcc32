// The yardstick for the host's start-up: a bare GTK window whose WebKit view loads the same
// ruffle.js and plays "version.txt" of its current folder with the host's Ruffle options. None of
// the host's code: its own scheme streams the files, an FSCommand "openFile" runs xdg-open.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace {

// The configuration has to be set before ruffle.js loads, as Ruffle reads it from
// window.RufflePlayer. `base` makes the movie's relative addresses resolve under /movie/, which
// Serve maps to the current folder. The handler name "bare" must match the one main registers.
constexpr char kPage[] = R"PAGE(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; }
ruffle-player { display: block; width: 100%; height: 100%; }</style>
<script>
window.RufflePlayer = { config: {
  publicPath: "bare://page/ruffle/", polyfills: false, autoplay: "on", unmuteOverlay: "hidden",
  splashScreen: false, contextMenu: "off", menu: false, wmode: "window", quality: "high",
  scale: "showAll", letterbox: "off", allowScriptAccess: true, warnOnUnsupportedContent: false,
  deviceFontRenderer: "canvas", preferredRenderer: "webgl" } };
</script>
<script src="bare://page/ruffle/ruffle.js"></script>
</head><body><script>
const player = window.RufflePlayer.newest().createPlayer();
document.body.appendChild(player);
player.onFSCommand = (command, args) => {
  window.webkit.messageHandlers.bare.postMessage(String(command) + " " + String(args));
  return true;
};
player.load({ url: "bare://page/movie/version.txt", base: "bare://page/movie/" });
</script></body></html>
)PAGE";

// The macro must be a string literal, since "/" is joined to it at compile time. Both folders end
// in "/" because Serve appends the rest of the path directly.
std::string ruffleFolder = MARUNE_RUFFLE_DIR "/";
std::string movieFolder;

// Whatever is neither script nor wasm counts as a Flash movie, which is how "version.txt" gets its
// type despite its extension.
const char* ContentType(const std::string& path) {
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".wasm")) return "application/wasm";
  return "application/x-shockwave-flash";
}

void Serve(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/player.html") {
    // The size less one leaves out the literal's closing zero byte. No free function is passed
    // because the page is static data.
    GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
    webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
    g_object_unref(stream);
    return;
  }
  std::string file;
  // The prefix lengths are 8 and 7, so "/movie/version.txt" becomes movieFolder + "version.txt". A
  // path with neither prefix leaves `file` empty.
  if (path.starts_with("/ruffle/")) file = ruffleFolder + path.substr(8);
  if (path.starts_with("/movie/")) file = movieFolder + path.substr(7);
  GFile* gfile = g_file_new_for_path(file.c_str());
  GError* error = nullptr;
  // An empty name is not opened at all, so `error` stays null then; a failed read sets it.
  GFileInputStream* stream = file.empty() ? nullptr : g_file_read(gfile, nullptr, &error);
  g_object_unref(gfile);
  if (!stream) {
    // The request must be finished with some error, so one is made for the case where no read was
    // tried.
    if (!error) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::error_code size_error;
  // The error_code form keeps an exception from passing through WebKit's C callback; when the size
  // can't be had, -1 tells WebKit the length is unknown.
  const auto size = std::filesystem::file_size(file, size_error);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(
      G_INPUT_STREAM(stream), size_error ? -1 : static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, ContentType(file));
  // A fetch sees the type only in the headers: without it the wasm is not compiled as it streams.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", ContentType(file));
  // The response takes the headers over, so they are not freed here, while the response and the
  // stream are released below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void Message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string message = text;
  g_free(text);
  // The page sends command and arguments joined by a space: "openFile first" passes, and substr(9)
  // leaves "first". Other commands are dropped.
  if (!message.starts_with("openFile ")) return;
  // The name goes as one argument with no shell between, so spaces in it don't split it. Both
  // strings can be freed once the call returns, as the child has its own copy.
  gchar* argv[] = {g_strdup("xdg-open"), g_strdup(message.substr(9).c_str()), nullptr};
  g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
  g_free(argv[0]);
  g_free(argv[1]);
}

// True when the kernel offers a GPU render node. A missing /dev/dri only sets `error` and gives an
// empty loop, hence false.
bool HasRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // Read once at start, so the program must be started in the movie's folder.
  movieFolder = std::filesystem::current_path().string() + "/";
  WebKitWebContext* context = webkit_web_context_new();
  const gchar* languages[] = {"en-US", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  // The scheme and its security settings have to be in place before the view loads its first
  // address.
  webkit_web_context_register_uri_scheme(context, "bare", Serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The signal's detail, the registered name and the page's messageHandlers.bare must all agree.
  // Connecting before registering means no message can arrive unheard.
  g_signal_connect(content, "script-message-received::bare", G_CALLBACK(Message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bare");
  WebKitSettings* settings = webkit_settings_new();
  // Without a render node WebKit would composite through software GL, so accelerated compositing
  // is turned off.
  if (!HasRenderNode())
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The page's own autoplay option is not enough: WebKit's policy can still hold back sound until
  // the user acts.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // Context, content manager and policies can be given only at construction, hence g_object_new
  // with properties.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "settings", settings,
                                            "website-policies", policies, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://page/player.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
