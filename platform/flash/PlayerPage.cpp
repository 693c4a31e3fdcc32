#include "platform/flash/PlayerPage.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/flash/HostCallbacks.h"
#include "platform/flash/UnchangedFrames.h"

namespace {

// The page's text, with @NAME@ marks for the values filled in below.
constexpr char kPage[] = R"PAGE(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="@POLICY@">
@EARLY@<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: @BACKGROUND@; }
ruffle-player { display: block; width: 100%; height: 100%; }
/* Until its first frame is drawn Ruffle's canvas is opaque black: a curtain of the page's own
   colour covers it. Hiding the player instead leaves an accelerated view showing a stale canvas. */
#curtain { position: fixed; left: 0; top: 0; width: 100%; height: 100%; background: inherit; }
</style>
<script>
"use strict";
(function () {
  const host = window.webkit.messageHandlers.@HANDLER@;
  // A panic of Ruffle's core: a wasm trap, or the message of Rust's panic hook.
  const panic = (what) => host.postMessage({ kind: "panic", message: String(what) });
  window.addEventListener("error", (event) => {
    if (event.error instanceof WebAssembly.RuntimeError) panic(event.error);
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (event.reason instanceof WebAssembly.RuntimeError) panic(event.reason);
  });
  const consoleError = console.error.bind(console);
  console.error = (...parts) => {
    consoleError(...parts);
    if (parts.some((part) => String(part).includes("panicked at"))) panic(parts.join(" "));
  };
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    publicPath: "@RUFFLE@",
    polyfills: false,
    autoplay: "on",
    unmuteOverlay: "hidden",
    splashScreen: false,
    contextMenu: "off",
    menu: false,
    wmode: "window",
    quality: "@QUALITY@",
    scale: "showAll",
    letterbox: "off",
    allowScriptAccess: true,
    openUrlMode: "allow",
    warnOnUnsupportedContent: false,
    showSwfDownload: false,
    // Device text drawn by the web view with the machine's fonts, which have the Chinese
    // glyphs that Ruffle's own fallback font lacks.
    deviceFontRenderer: "canvas",
    @RENDERER@
    @STAGE@
  };
})();
</script>
@FRAMES@<script src="@RUFFLE@ruffle.js"></script>
</head>
<body>
<script>
"use strict";
(function () {
  const host = window.webkit.messageHandlers.@HANDLER@;
  const player = window.RufflePlayer.newest().createPlayer();
  const curtain = document.createElement("div");
  curtain.id = "curtain";
  // Lifted once a frame is drawn: after the host's ready call on frame 1, or, for a movie that
  // runs no frame actions, a while after it has loaded.
  const show = () => requestAnimationFrame(() => requestAnimationFrame(() => curtain.remove()));
  player.addEventListener("loadeddata", () => setTimeout(show, 1000));
  document.body.appendChild(player);
  document.body.appendChild(curtain);
  player.onFSCommand = (command, args) => {
    if (command === "@READY@") {
      show();
      host.postMessage({ kind: "ready" });
    } else {
      host.postMessage({ kind: "fscommand", command: String(command), args: String(args) });
    }
    return true;
  };
  // Ruffle drops a callback made while its core runs a frame, so every call waits for the
  // page's next turn; the turns keep the calls in order.
  window.maruneHost = {
    call(method, a, b) {
      setTimeout(() => {
        try {
          player[method](a, b);
        } catch (error) {
          console.warn("host call " + method + " failed: " + error);
        }
      }, 0);
    },
  };
  player.load({ url: "@MOVIE@", base: "@BASE@" }).catch(() => {});
})();
</script>
</body>
</html>
)PAGE";

// Ruffle asks for its wasm once ruffle.js, its core script and its feature tests have run, and
// for the movie once its player is built. The page fetches the movie and compiles the wasm build
// that Ruffle will ask for from its first line on, and hands Ruffle what it asks for, once each:
// the movie's response, and for the wasm an empty file in place of the one streamed already,
// with the compiled module for Ruffle's instantiation. Should the early compile fail, Ruffle's
// load of the wasm goes on as without it.
constexpr char kEarlyLoads[] = R"SCRIPT("use strict";
(function () {
  const fetchFile = window.fetch.bind(window);
  const address = (resource) => {
    try {
      return new URL(resource instanceof Request ? resource.url : String(resource), document.baseURI)
        .href;
    } catch (error) {
      return "";
    }
  };
  const responses = new Map();  // the early fetches' responses by address, until handed out
  const movie = fetchFile("@MOVIE@");
  movie.catch(() => {});
  responses.set(address("@MOVIE@"), movie);
  const wasm = "@WASM@" && address("@WASM@");
  const compiled = wasm ? WebAssembly.compileStreaming(fetchFile(wasm)) : null;
  if (compiled) compiled.catch(() => {});
  let wasmAsked = false;
  window.fetch = function (resource, options) {
    const at = address(resource);
    let response = responses.get(at);
    if (response) {
      responses.delete(at);
    } else if (at === wasm && !wasmAsked) {
      wasmAsked = true;
      const headers = { "Content-Type": "application/wasm" };
      response = Promise.resolve(new Response(new ArrayBuffer(0), { headers }));
    } else {
      return fetchFile(resource, options);
    }
    if (!responses.size && (wasmAsked || !wasm)) window.fetch = fetchFile;
    return response;
  };
  if (!compiled) return;
  const instantiateStreaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = function (source, imports) {
    if (!wasmAsked) return instantiateStreaming.call(WebAssembly, source, imports);
    WebAssembly.instantiateStreaming = instantiateStreaming;
    const instantiate = (module) =>
      WebAssembly.instantiate(module, imports).then((instance) => ({ module, instance }));
    const load = () => instantiateStreaming.call(WebAssembly, fetchFile(wasm), imports);
    return compiled.then(instantiate, load);
  };
})();
)SCRIPT";

void Fill(std::string& page, const std::string& mark, const std::string& value) {
  for (size_t at = page.find(mark); at != std::string::npos;
       at = page.find(mark, at + value.size()))
    page.replace(at, mark.size(), value);
}

bool PlainName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(),
                                      [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

// A file name of Ruffle's own: letters, digits, dots, dashes.
bool FileName(const std::string& name) {
  return !name.empty() && name[0] != '.' && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

// Only a plain renderer name reaches the page; anything else leaves Ruffle's own choice.
std::string RendererSetting(const std::string& renderer) {
  return PlainName(renderer) ? "preferredRenderer: \"" + renderer + "\"," : "";
}

// The policy's source for one inline script: the base64 of its SHA-256 digest.
std::string ScriptHash(const std::string& script) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256),
                                                                  &g_checksum_free);
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(script.data()),
                    static_cast<gssize>(script.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum.get(), digest, &length);
  std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, length), &g_free);
  return "'sha256-" + std::string(base64.get()) + "'";
}

// Only the page's own inline scripts, Ruffle's files and its wasm may run: a movie's
// javascript: links, ExternalInterface's eval and any script put into the page are refused.
// The movie's loads are no scripts and stay as they are. Ruffle ticks a hidden page from a
// worker that it makes from a blob; only a script that already runs can start one.
std::string ScriptPolicy(const std::string& page, const std::string& ruffleUrl) {
  std::string policy = "worker-src blob:; script-src " + ruffleUrl + " 'wasm-unsafe-eval'";
  const std::string open = "<script>", close = "</script>";
  for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    at += open.size();
    const size_t end = page.find(close, at);
    policy += " " + ScriptHash(page.substr(at, end - at));
  }
  return policy;
}

}  // namespace

std::string PlayerPage(const RuffleOptions& options, const std::string& ruffleUrl,
                       const std::string& movieUrl, const std::string& baseUrl,
                       std::optional<uint32_t> stageColour, const std::string& wasmFile) {
  std::string page = kPage;
  Fill(page, "@EARLY@", std::string("<script>") + kEarlyLoads + "</script>\n");
  Fill(page, "@WASM@", FileName(wasmFile) ? ruffleUrl + wasmFile : "");
  char colour[8] = "";
  if (stageColour) std::snprintf(colour, sizeof colour, "#%06x", *stageColour & 0xffffffu);
  Fill(page, "@BACKGROUND@", stageColour ? colour : "transparent");
  // Ruffle clears its canvas with this until the movie's own colour arrives, black without it.
  Fill(page, "@STAGE@", stageColour ? std::string("backgroundColor: \"") + colour + "\"," : "");
  Fill(page, "@FRAMES@",
       options.holdUnchangedFrames
           ? std::string("<script>") + UnchangedFramesScript() + "</script>\n"
           : "");
  Fill(page, "@HANDLER@", kPlayerMessageHandler);
  Fill(page, "@RUFFLE@", ruffleUrl);
  Fill(page, "@RENDERER@", RendererSetting(options.renderer));
  Fill(page, "@QUALITY@", PlainName(options.quality) ? options.quality : "high");
  Fill(page, "@READY@", kHostReadyCommand);
  Fill(page, "@MOVIE@", movieUrl);
  Fill(page, "@BASE@", baseUrl);
  Fill(page, "@POLICY@", ScriptPolicy(page, ruffleUrl));
  return page;
}
