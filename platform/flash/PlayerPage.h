#pragma once
// The page that runs Ruffle in the web view: the player over the whole page, FSCommands posted
// to the host, the host's scripting calls, and panics reported; no script but its own and
// Ruffle's runs in it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/flash/GpuRenderNode.h"

// Ruffle's choices that the host leaves open.
struct RuffleOptions {
  // Ruffle's preferredRenderer ("webgl", "canvas", "wgpu-webgl"); empty for Ruffle's own order.
  // WebGL starts close to the 2D canvas (which lacks filters and blend modes) and well before
  // Ruffle's default wgpu build.
  std::string renderer = "webgl";
  // Ruffle's quality ("low", "medium", "high", "best").
  std::string quality = "high";
  // WebKit's own compositing policy; false turns accelerated compositing off, so that the view
  // paints in the host. On software GL compositing costs the web process more than the movie
  // itself (a still movie: about 150 % of a core with it, 100 % without) and draws the same.
  bool accelerated = HasGpuRenderNode();
  // Whether a frame whose WebGL calls are the last drawn frame's is left undrawn: a stopped
  // movie then costs the view no repaints.
  bool holdUnchangedFrames = true;
};

// The page for the movie at `movieUrl` (percent-encoded, relative to the page), whose relative
// loads resolve against `baseUrl`; Ruffle's files are at `ruffleUrl`. Until the movie draws,
// the page shows its stage colour (0xRRGGBB), or lets the window show through when it has none.
// The page fetches the movie before Ruffle asks for it; `wasmFile`, when given, is the build of
// Ruffle's wasm that Ruffle will load, which the page compiles before Ruffle asks.
std::string PlayerPage(const RuffleOptions& options, const std::string& ruffleUrl,
                       const std::string& movieUrl, const std::string& baseUrl,
                       std::optional<uint32_t> stageColour = std::nullopt,
                       const std::string& wasmFile = "");

// The script message handler's name that the page posts to.
inline constexpr char kPlayerMessageHandler[] = "marune";
