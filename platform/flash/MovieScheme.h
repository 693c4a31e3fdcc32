#pragma once
// The web view's own URI scheme: the player page, Ruffle's files and the movie's folder tree,
// each under a fixed address so that the movie's saved data (kept by address) survives restarts.
//
//   marune://course/player.html      the page
//   marune://course/ruffle/FILE      Ruffle's files
//   marune://course/movie/PATH       the movie's folder; the movie itself with the host's actions
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/flash/PlayerPage.h"

typedef struct _WebKitWebContext WebKitWebContext;

class MovieScheme {
 public:
  static constexpr char kScheme[] = "marune";
  static constexpr char kPageUri[] = "marune://course/player.html";

  MovieScheme(RuffleOptions options, std::string ruffleFolder);

  // The movie file to serve, with its folder as the tree that requests may reach.
  void SetMovie(const std::string& path);
  // Makes the movie jump to `frame` (counted from 0) as its frame 1 ends, when it has not been
  // served since SetMovie; false when that is too late.
  bool TakeStartJump(int frame);
  // The colour the movie's stage starts with, when its file says.
  std::optional<uint32_t> StageColour() const { return stageColour_; }

  struct Resource {
    int status = 404;
    std::string contentType;
    std::string content;  // made by the host: the page, the movie with the host's actions
    std::string file;     // or else a file served as it lies, streamed from its real path
    bool withoutDebugSections = false;  // a wasm file streamed without its debugging sections
  };
  // What a request for `uriPath` (the URI's path, still percent-encoded) gets.
  Resource Lookup(const std::string& uriPath) const;

  // Registers the scheme with the context, which owns the scheme from then on.
  static MovieScheme* Register(WebKitWebContext* context, std::unique_ptr<MovieScheme> scheme);

 private:
  Resource Page() const;
  Resource RuffleFile(const std::string& relative) const;
  Resource MovieFile(const std::string& relative) const;

  RuffleOptions options_;
  std::string ruffleFolder_;
  std::string earlyWasm_;  // the wasm build the page compiles before Ruffle asks for it
  std::string movieFolder_;
  std::string movieName_;
  std::optional<uint32_t> stageColour_;
  std::optional<int> startFrame_;
  mutable bool movieServed_ = false;  // serving is what a lookup of the movie does
};
