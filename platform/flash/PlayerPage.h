#pragma once
// The page that runs Ruffle in the web view: the player over the whole page, FSCommands posted
// to the host, the host's scripting calls, and panics reported; no script but its own and
// Ruffle's runs in it.
#include <string>

// Ruffle's choices that the host leaves open.
struct RuffleOptions {
  // Ruffle's preferredRenderer ("webgl", "canvas", "wgpu-webgl"); empty for Ruffle's own order.
  // WebGL starts close to the 2D canvas (which lacks filters and blend modes) and well before
  // Ruffle's default wgpu build.
  std::string renderer = "webgl";
};

// The page for the movie at `movieUrl` (percent-encoded, relative to the page), whose relative
// loads resolve against `baseUrl`; Ruffle's files are at `ruffleUrl`.
std::string PlayerPage(const RuffleOptions& options, const std::string& ruffleUrl,
                       const std::string& movieUrl, const std::string& baseUrl);

// The script message handler's name that the page posts to.
inline constexpr char kPlayerMessageHandler[] = "marune";
