#include "platform/flash/RuffleMovieBackend.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>

#include "platform/flash/HostCallbacks.h"
#include "platform/flash/LinkPolicy.h"
#include "platform/flash/MovieScheme.h"
#include "platform/flash/PreferredLanguages.h"
#include "platform/flash/RuffleFolder.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/TApplication.h"

namespace {

// A movie that keeps breaking is given up rather than reloaded for ever.
constexpr size_t kReloadsPerMinute = 3;
constexpr char kMovieCannotBeShown[] =
    "The course movie has stopped too often and cannot be shown. Please exit this course and "
    "start it again.";

// WebKit keeps the movie's saved data (SharedObjects) here: the program's name, never changed.
constexpr char kDataFolderName[] = "marune";

GObjectRef<WebKitWebsiteDataManager> NewDataManager() {
  gchar* data = g_build_filename(g_get_user_data_dir(), kDataFolderName, nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), kDataFolderName, nullptr);
  GObjectRef<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", cache, nullptr));
  g_free(data);
  g_free(cache);
  return manager;
}

void SetPreferredLanguages(WebKitWebContext* context) {
  const std::vector<std::string> languages = PreferredLanguages();
  std::vector<const gchar*> list;
  for (const auto& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, list.data());
}

GObjectRef<WebKitWebContext> NewContext() {
  GObjectRef<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(NewDataManager().get()));
  SetPreferredLanguages(context.get());
  return context;
}

std::string StringProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (jsc_value_is_string(value)) {
    gchar* utf8 = jsc_value_to_string(value);
    text = utf8;
    g_free(utf8);
  }
  g_object_unref(value);
  return text;
}

bool IsOwnPage(const char* uri) { return g_strcmp0(uri, MovieScheme::kPageUri) == 0; }

// A web link of the movie opens on the desktop; the view stays on the movie.
void OpenOnDesktop(const char* uri) {
  if (uri && OpensOnDesktop(uri)) ShellOpen(uri);
}

const char* RequestUri(WebKitNavigationAction* action) {
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

}  // namespace

struct RuffleMovieBackend::PendingCommand {
  RuffleMovieBackend* backend;
  WideString command, args;
  guint source = 0;
};

struct RuffleMovieBackend::Signals {
  static void MessageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self) {
    static_cast<RuffleMovieBackend*>(self)->Received(webkit_javascript_result_get_js_value(result));
  }

  static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                               WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = RequestUri(action);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && IsOwnPage(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    OpenOnDesktop(uri);
    return TRUE;
  }

  // window.open (a link with a target window): no second window.
  static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    OpenOnDesktop(RequestUri(action));
    return nullptr;
  }

  static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                              gpointer) {
    return TRUE;
  }

  static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                   gpointer self) {
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
      static_cast<RuffleMovieBackend*>(self)->Recover();
  }

  // X tells a window that others cover it wholly; with a compositing desktop it never does.
  static gboolean VisibilityChanged(GtkWidget*, GdkEventVisibility* event, gpointer self) {
    static_cast<RuffleMovieBackend*>(self)->SetCovered(event->state ==
                                                       GDK_VISIBILITY_FULLY_OBSCURED);
    return FALSE;
  }

  static gboolean ShowGiveUpBox(gpointer self) {
    static_cast<RuffleMovieBackend*>(self)->giveUpBox_ = 0;
    if (Application)
      Application->MessageBox(kMovieCannotBeShown, Application->Title(), MB_OK | MB_ICONERROR);
    return G_SOURCE_REMOVE;
  }

  static gboolean DispatchCommand(gpointer data) {
    auto* pending = static_cast<PendingCommand*>(data);
    pending->backend->pendingCommands_.erase(pending->source);
    if (pending->backend->OnFSCommand)
      pending->backend->OnFSCommand(pending->command, pending->args);
    return G_SOURCE_REMOVE;
  }
};

// How the web processes' JavaScriptCore runs Ruffle; a value already in the environment is left
// as it is.
//  - Without SIMD Ruffle loads its wasm build that uses no extensions: that build has the player
//    ready about 100 ms sooner and runs a movie at the same cost.
//  - The top wasm tier takes over a function only after 20 times the default count of calls and
//    loops: while Ruffle starts, that tier's long compiles no longer delay the quick tier's
//    (start-up 10 % sooner). A movie costs no more once it has played a few seconds; before,
//    about 2 % of a core more at rest.
void RuffleMovieBackend::PrepareWebProcesses() {
  setenv("JSC_useWasmSIMD", "0", 0);
  setenv("JSC_thresholdForOMGOptimizeAfterWarmUp", "1000000", 0);
}

RuffleMovieBackend::RuffleMovieBackend(RuffleOptions options)
    : context_(NewContext()),
      content_(webkit_user_content_manager_new()),
      reloadBudget_(kReloadsPerMinute, std::chrono::minutes(1)) {
  const bool accelerated = options.accelerated;
  scheme_ = MovieScheme::Register(
      context_.get(), std::make_unique<MovieScheme>(std::move(options), RuffleFolder()));
  CreateView(accelerated);
  ConnectSignals();
}

RuffleMovieBackend::~RuffleMovieBackend() {
  for (guint source : pendingCommands_) g_source_remove(source);
  if (giveUpBox_) g_source_remove(giveUpBox_);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler(content_.get(),
                                                                kPlayerMessageHandler);
}

void RuffleMovieBackend::CreateView(bool accelerated) {
  GObjectRef<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  GObjectRef<WebKitSettings> settings(webkit_settings_new_with_settings(
      "javascript-can-open-windows-automatically", TRUE, "enable-developer-extras", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, nullptr));
  if (!accelerated)
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  view_ = GObjectRef<GtkWidget>(GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content_.get(),
      "settings", settings.get(), "website-policies", policies.get(), nullptr)));
  gtk_widget_set_can_focus(view_.get(), TRUE);
}

void RuffleMovieBackend::ConnectSignals() {
  // The handler's signal is connected before the page can post to it.
  const std::string signal = std::string("script-message-received::") + kPlayerMessageHandler;
  g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(Signals::MessageReceived), this);
  webkit_user_content_manager_register_script_message_handler(content_.get(),
                                                              kPlayerMessageHandler);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(Signals::DecidePolicy), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(Signals::Create), this);
  g_signal_connect(view_.get(), "context-menu", G_CALLBACK(Signals::ContextMenu), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(Signals::WebProcessTerminated),
                   this);
  gtk_widget_add_events(view_.get(), GDK_VISIBILITY_NOTIFY_MASK);
  g_signal_connect(view_.get(), "visibility-notify-event", G_CALLBACK(Signals::VisibilityChanged),
                   this);
}

// From the first paint the view shows the stage's colour, or, until that is known, the
// window's background: never WebKit's white nor a black area before the movie draws.
void RuffleMovieBackend::ShowStageColour() {
  const std::optional<uint32_t> colour = scheme_->StageColour();
  const GdkRGBA rgba = colour ? GdkRGBA{(*colour >> 16 & 0xff) / 255.0,
                                        (*colour >> 8 & 0xff) / 255.0, (*colour & 0xff) / 255.0, 1}
                              : GdkRGBA{0, 0, 0, 0};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view_.get()), &rgba);
}

void RuffleMovieBackend::LoadMovie(const AnsiString& path) {
  scheme_->SetMovie(path);
  ShowStageColour();
  deliveredFrames_.clear();
  ready_ = false;
  loaded_ = true;
  givenUp_ = false;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_.get()), MovieScheme::kPageUri);
}

// Start-up's jump, made before the movie can take calls, goes into the served movie: it then
// comes as frame 1 ends rather than frames after the movie says it is ready.
void RuffleMovieBackend::GotoFrame(int frame) {
  if (!ready_ && queued_.empty() && scheme_->TakeStartJump(frame)) return;
  Call({kGotoFrameCallback, "", "", frame});
}

void RuffleMovieBackend::SetVariable(const WideString& name, const WideString& value) {
  Call({kSetVariableCallback, WideToAnsi(name), WideToAnsi(value), 0});
}

void RuffleMovieBackend::Call(HostCall call) {
  if (ready_) {
    Deliver(call);
  } else {
    queued_.push_back(std::move(call));
  }
}

// The arguments travel as values, never as script text.
void RuffleMovieBackend::Deliver(const HostCall& call) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "method", g_variant_new_string(call.method.c_str()));
  if (call.method == kGotoFrameCallback) {
    deliveredFrames_.push_back(call);
    g_variant_builder_add(&arguments, "{sv}", "a", g_variant_new_int32(call.frame));
    g_variant_builder_add(&arguments, "{sv}", "b", g_variant_new_string(""));
  } else {
    const std::string name = kCallbackTextMark + call.name;
    const std::string value = kCallbackTextMark + call.value;
    g_variant_builder_add(&arguments, "{sv}", "a", g_variant_new_string(name.c_str()));
    g_variant_builder_add(&arguments, "{sv}", "b", g_variant_new_string(value.c_str()));
  }
  constexpr char kBody[] = "window.maruneHost.call(method, a, b);";
  RunInPage(kBody, arguments);
}

// Runs `body` in the player page with the builder's entries as its named arguments.
void RuffleMovieBackend::RunInPage(const char* body, GVariantBuilder& arguments) {
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view_.get()), body, -1,
                                                 g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
}

void RuffleMovieBackend::Received(JSCValue* message) {
  if (!jsc_value_is_object(message)) return;
  const std::string kind = StringProperty(message, "kind");
  if (kind == "fscommand") {
    QueueFSCommand(AnsiToWide(StringProperty(message, "command")),
                   AnsiToWide(StringProperty(message, "args")));
  } else if (kind == "ready") {
    BecomeReady();
  } else if (kind == "panic") {
    Recover();
  }
}

// A covered view's page leaves its frames undrawn, as a hidden page's; the movie plays on.
void RuffleMovieBackend::SetCovered(bool covered) {
  covered_ = covered;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  // Booleans cannot be passed: a number stands for one.
  g_variant_builder_add(&arguments, "{sv}", "covered", g_variant_new_int32(covered));
  constexpr char kBody[] = "if (window.maruneFrames) window.maruneFrames.covered = covered;";
  RunInPage(kBody, arguments);
}

void RuffleMovieBackend::BecomeReady() {
  ready_ = true;
  if (covered_) SetCovered(true);  // a page loaded again starts uncovered
  std::vector<HostCall> calls = std::move(queued_);
  queued_.clear();
  for (const HostCall& call : calls) Deliver(call);
}

// Each FSCommand is dispatched from the main loop on its own, outside WebKit's signal, so that a
// command's message box can serve the next FSCommand inside its modal loop.
void RuffleMovieBackend::QueueFSCommand(WideString command, WideString args) {
  auto* pending = new PendingCommand{this, std::move(command), std::move(args)};
  pending->source =
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Signals::DispatchCommand, pending,
                      [](gpointer data) { delete static_cast<PendingCommand*>(data); });
  pendingCommands_.insert(pending->source);
}

// The movie starts again where the host sent it (start-up's frame 20), not on its first frame;
// the variables it had are the new run's own business.
void RuffleMovieBackend::Recover() {
  if (!loaded_ || givenUp_) return;
  if (!reloadBudget_.Take(ReloadBudget::Clock::now())) return GiveUp();
  ++reloads_;
  ready_ = false;
  queued_.insert(queued_.begin(), deliveredFrames_.begin(), deliveredFrames_.end());
  deliveredFrames_.clear();
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_.get()), MovieScheme::kPageUri);
}

// The box waits for the main loop, outside WebKit's signal, like the movie's own boxes.
void RuffleMovieBackend::GiveUp() {
  givenUp_ = true;
  giveUpBox_ = g_idle_add(Signals::ShowGiveUpBox, this);
}
