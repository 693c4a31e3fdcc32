/*
 * Answers the web view's requests under its own scheme. Register hands the object to the WebKit
 * context, whose callback passes a request's path to Lookup; that picks the page, a Ruffle file or
 * a movie file and returns a Resource, which Respond turns into a stream with a status and type.
 * SetMovie has to come first, since it sets the folder, name and stage colour that later lookups
 * read. TakeStartJump succeeds only between SetMovie and the first successful lookup of the movie,
 * because that lookup builds the jump into the bytes it serves.
 */
#include "platform/flash/MovieScheme.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "platform/flash/ConfinedPath.h"
#include "platform/flash/DebugSectionStream.h"
#include "platform/flash/GObjectRef.h"
#include "platform/flash/HostCallbacks.h"
#include "platform/flash/RuffleWasmBuild.h"
#include "platform/flash/SwfRewriting.h"

namespace {

constexpr char kRuffleUrl[] = "marune://course/ruffle/";
constexpr char kMovieUrl[] = "marune://course/movie/";
constexpr char kFlashType[] = "application/x-shockwave-flash";
constexpr char kWasmType[] = "application/wasm";

// Ruffle draws Flash's generic device fonts with its own font, which has no Chinese, even when
// the web view draws device text; named fonts reach the view, so the generic names become the
// installed CJK families of the same styles.
const std::map<std::string, std::string> kDeviceFontFamilies = {
    {"_sans", "Noto Sans CJK SC"},
    {"_serif", "Noto Serif CJK SC"},
    {"_typewriter", "Noto Sans Mono CJK SC"},
};

std::optional<std::string> Decoded(const std::string& uriPath) {
  char* decoded = g_uri_unescape_string(uriPath.c_str(), nullptr);  // null for an escaped NUL
  if (!decoded) return std::nullopt;
  std::string text(decoded);
  g_free(decoded);
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Ruffle falls back to a slower load without the right wasm type.
std::string ContentType(const std::string& path) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".wasm", kWasmType},
      {".map", "application/json"},
      {".json", "application/json"},
      {".swf", kFlashType},
      {".xml", "text/xml"},
      {".txt", "text/plain"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".mp3", "audio/mpeg"},
  };
  // The comparison heeds letter case, so "A.SWF" gets the fallback type; MovieFile sets the main
  // movie's type itself and does not depend on this table.
  for (const auto& [extension, type] : kTypes)
    if (EndsWith(path, extension)) return type;
  return "application/octet-stream";
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The first bytes of a file: enough for the tags that begin a movie.
std::string FileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string start(4096, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  // A file shorter than 4096 bytes is cut to what was read; one that cannot be opened gives an
  // empty string.
  start.resize(static_cast<size_t>(in.gcount()));
  return start;
}

MovieScheme::Resource Found(std::string type, std::string content) {
  return {200, std::move(type), std::move(content), ""};
}

MovieScheme::Resource ServedFile(const std::string& root, const std::string& relative) {
  const std::optional<std::string> path = ConfinedPath(root, relative);
  // A default Resource is a 404 with no type, content or file.
  if (!path) return {};
  return {200, ContentType(*path), "", *path};
}

// Slashes, spaces, double quotes and non-ASCII bytes are escaped, so "a b.swf" becomes "a%20b.swf"
// and no name can end the quoted string that holds it in the page's script.
std::string EscapedName(const std::string& name) {
  char* escaped =
      g_uri_escape_string(name.c_str(), G_URI_RESERVED_CHARS_ALLOWED_IN_PATH_ELEMENT, FALSE);
  std::string text(escaped);
  g_free(escaped);
  return text;
}

// A file streams from disk, so that Ruffle's 14 MB wasm never sits in the host's memory.
GObjectRef<GInputStream> Body(const MovieScheme::Resource& resource, gint64& length) {
  // An empty `file` means that the body is in `content`; a 404 takes this path too and gets an
  // empty stream of length 0.
  if (resource.file.empty()) {
    length = static_cast<gint64>(resource.content.size());
    // The bytes are copied, so the stream does not depend on the Resource, which is gone once
    // Respond returns.
    GBytes* bytes = g_bytes_new(resource.content.data(), resource.content.size());
    GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    return stream;
  }
  GObjectRef<GFile> file(g_file_new_for_path(resource.file.c_str()));
  GObjectRef<GFileInputStream> stream(g_file_read(file.get(), nullptr, nullptr));
  // An empty result tells Respond that the file could not be opened.
  if (!stream.get()) return {};
  if (resource.withoutDebugSections) {
    length = -1;  // known only once the sections have gone by
    return WithoutDebugSections(G_INPUT_STREAM(stream.get()));
  }
  GObjectRef<GFileInfo> info(g_file_input_stream_query_info(
      stream.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr));
  // A length of -1 tells WebKit that the size is unknown.
  length = info.get() ? g_file_info_get_size(info.get()) : -1;
  // The extra reference belongs to the returned holder, as `stream` gives up its own on leaving.
  return GObjectRef<GInputStream>(G_INPUT_STREAM(g_object_ref(stream.get())));
}

// The type travels as a header too: WebKit compiles wasm while it streams only when the
// response's Content-Type header says application/wasm.
void SetContentType(WebKitURISchemeResponse* response, const std::string& type) {
  if (type.empty()) return;
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
}

void Respond(WebKitURISchemeRequest* request, MovieScheme::Resource resource) {
  gint64 length = 0;
  GObjectRef<GInputStream> body = Body(resource, length);
  if (!body.get()) {  // the file went away after the lookup
    resource = {};
    // The reset Resource names no file, so this second call makes an empty stream and the request
    // ends as a 404.
    body = Body(resource, length);
  }
  GObjectRef<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(body.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), resource.status, nullptr);
  SetContentType(response.get(), resource.contentType);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// Members are initialised in the order of their declaration, so earlyWasm_ must stay declared
// after ruffleFolder_: it reads that member, the parameter having been moved from by then.
MovieScheme::MovieScheme(RuffleOptions options, std::string ruffleFolder)
    : options_(std::move(options)),
      ruffleFolder_(std::move(ruffleFolder)),
      earlyWasm_(WasmBuildThePageLoads(ruffleFolder_)) {}

void MovieScheme::SetMovie(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/course/a/main.swf" gives the folder "/course/a/" and the name "main.swf"; a bare "main.swf"
  // gives the folder ".". The folder is thus never empty once a movie is set, and an empty one
  // means that there is no movie yet.
  movieFolder_ = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  movieName_ = slash == std::string::npos ? path : path.substr(slash + 1);
  stageColour_ = ::StageColour(FileStart(path));
  startFrame_.reset();
  movieServed_ = false;
}

bool MovieScheme::TakeStartJump(int frame) {
  // A second jump is refused as well, since only one is held; RuffleMovieBackend::GotoFrame then
  // sends the frame as a scripting call.
  if (movieServed_ || movieFolder_.empty() || startFrame_) return false;
  // The frame stays set after the movie is served, so a page loaded again without SetMovie gets
  // the same jump.
  startFrame_ = frame;
  return true;
}

MovieScheme::Resource MovieScheme::Lookup(const std::string& uriPath) const {
  // Decoding comes before the prefixes are matched and before ConfinedPath sees the rest, so
  // "%2e%2e" arrives there as "..". A malformed escape ends as a 404.
  const std::optional<std::string> path = Decoded(uriPath);
  if (!path) return {};
  const std::string ruffle = "/ruffle/", movie = "/movie/";
  if (*path == "/player.html") return Page();
  if (path->rfind(ruffle, 0) == 0) return RuffleFile(path->substr(ruffle.size()));
  if (path->rfind(movie, 0) == 0) return MovieFile(path->substr(movie.size()));
  return {};
}

MovieScheme::Resource MovieScheme::Page() const {
  // The name is escaped here and decoded again by Lookup, which is why MovieFile can compare the
  // request with movieName_ directly.
  return Found("text/html; charset=utf-8",
               PlayerPage(options_, kRuffleUrl, kMovieUrl + EscapedName(movieName_), kMovieUrl,
                          stageColour_, earlyWasm_));
}

// Ruffle's wasm goes without its debugging sections: the player is ready sooner.
MovieScheme::Resource MovieScheme::RuffleFile(const std::string& relative) const {
  Resource file = ServedFile(ruffleFolder_, relative);
  file.withoutDebugSections = file.contentType == kWasmType;
  return file;
}

MovieScheme::Resource MovieScheme::MovieFile(const std::string& relative) const {
  if (movieFolder_.empty()) return {};
  Resource file = ServedFile(movieFolder_, relative);
  // Other files in the folder go out as they lie; only the name given to SetMovie gets the host's
  // actions.
  if (file.status != 200 || relative != movieName_) return file;
  // The movie itself, whatever its name says, with the host's scripting calls.
  const std::optional<std::string> content = ReadFile(file.file);
  // A failed read leaves movieServed_ false, so a start jump can still be taken.
  if (!content) return {};
  // From here on the movie's bytes are fixed, and a later jump could not reach them.
  movieServed_ = true;
  return Found(kFlashType,
               WithFrameOneActions(WithDeviceFontsRenamed(*content, kDeviceFontFamilies),
                                   HostCallbackActions(),
                                   startFrame_ ? GotoFrameActions(*startFrame_) : ""));
}

// The context deletes the scheme through the destroy callback below, so the returned pointer is
// borrowed and must not be deleted by the caller.
MovieScheme* MovieScheme::Register(WebKitWebContext* context, std::unique_ptr<MovieScheme> scheme) {
  MovieScheme* owned = scheme.release();
  webkit_web_context_register_uri_scheme(
      context, kScheme,
      [](WebKitURISchemeRequest* request, gpointer data) {
        Respond(request, static_cast<MovieScheme*>(data)->Lookup(
                             webkit_uri_scheme_request_get_path(request)));
      },
      owned, [](gpointer data) { delete static_cast<MovieScheme*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  // The page's script fetches the movie and the wasm from this scheme, and this mark allows CORS
  // requests to it.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  return owned;
}
