// Arbitrary request paths against the movie's URI scheme, over a tree whose links lead out of it
// (to a file, a folder, the tree's parent, itself): what is served is the page or a file of the
// tree, never anything of the folder beside it, and no FIFO is ever opened.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/flash/MovieScheme.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr char kOutside[] = "outside:";
constexpr char kInside[] = "inside:";

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// root/course (the movie's folder), root/ruffle (Ruffle's), and root/outside beside them.
struct Tree {
  Tree() {
    namespace fs = std::filesystem;
    for (const char* file : {"course/version.txt", "course/notes.txt", "course/sub/sibling.swf",
                             "course/sub/deeper/part.xml", "ruffle/ruffle.js", "ruffle/core.wasm"})
      root.Write(file, std::string(kInside) + file);
    for (const char* file : {"outside/secret.txt", "outside/version.txt", "outside/ruffle.js"})
      root.Write(file, std::string(kOutside) + file);
    const std::string course = root.Path() + "course/";
    fs::create_symlink("../outside/secret.txt", course + "file-out");
    fs::create_symlink(root.Path() + "outside", course + "folder-out");
    fs::create_symlink("../..", course + "sub/up-two");
    fs::create_symlink("..", course + "sub/up-one");
    fs::create_symlink("notes.txt", course + "in.txt");
    fs::create_symlink("loop", course + "loop");
    fs::create_symlink("../outside", root.Path() + "ruffle/out");
    fs::create_symlink("../../outside/version.txt", course + "sub/version.txt");
    mkfifo((course + "pipe").c_str(), 0600);
    scheme.SetMovie(course + "version.txt");
    page = scheme.Lookup("/player.html").content;
  }

  TempFolder root;
  MovieScheme scheme{{}, root.Path() + "ruffle/"};
  std::string page;
};

Tree* tree = nullptr;

// A byte below 0x80 stands for itself, one above for a piece of the tree's names, so that the
// fuzzer walks the links as readily as it mangles the bytes; high characters come as escapes.
std::string RequestPath(const uint8_t* data, size_t size) {
  static const char* const kPieces[] = {
      "/movie/",     "/ruffle/", "/player.html", "/",           "..",        "%2F",     "%2E",
      "%2e%2e",      "%00",      "sub/",         "deeper/",     "up-one/",   "up-two/", "file-out",
      "folder-out/", "outside/", "secret.txt",   "version.txt", "notes.txt", "in.txt",  "loop",
      "pipe",        "out/",     "ruffle.js",    "course/",     "%C3%A9",    "./",      "//",
  };
  constexpr size_t kCount = sizeof kPieces / sizeof kPieces[0];
  std::string path;
  for (size_t i = 0; i < size; ++i)
    if (data[i] < 0x80)
      path += static_cast<char>(data[i]);
    else
      path += kPieces[(data[i] - 0x80) % kCount];
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Tree made;
  tree = &made;
  return 0;
}

namespace {

// What the response would carry: the host's own bytes, or the file it streams.
std::string Served(const MovieScheme::Resource& resource) {
  if (resource.file.empty()) return resource.content;
  Check(std::filesystem::is_regular_file(resource.file));  // never a FIFO to block on
  std::ifstream in(resource.file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MovieScheme::Resource resource = tree->scheme.Lookup(RequestPath(data, size));
  const std::string served = Served(resource);
  Check(served.find(kOutside) == std::string::npos);
  if (resource.status != 200) return 0;
  Check(served == tree->page || served.rfind(kInside, 0) == 0);
  return 0;
}
