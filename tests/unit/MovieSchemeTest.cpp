// What the movie's URI scheme serves: the page, Ruffle's files and the movie folder's tree only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/flash/ConfinedPath.h"
#include "platform/flash/HostCallbacks.h"
#include "platform/flash/MovieScheme.h"
#include "tests/support/TempFolder.h"
#include "tools/swf/SwfMovie.h"

namespace {

// Gives the scheme two folders to serve from, ruffle and course, and a third that it must not
// reach. The links in the course tell two cases apart: in.txt leads to a file inside the course
// and is served, while out.txt and elsewhere lead outside and are refused.
class MovieSchemeTest : public ::testing::Test {
 protected:
  MovieSchemeTest() : scheme({.renderer = "webgl"}, ruffle.Path()) {
    ruffle.Write("ruffle.js", "// ruffle");
    ruffle.Write("core.wasm", "wasm");
    course.Write("sub/sibling.swf", "FWS-sibling");
    course.Write("notes.txt", "notes");
    outside.Write("secret.txt", "secret");
    std::filesystem::create_symlink(outside.Path() + "secret.txt", course.Path() + "out.txt");
    std::filesystem::create_symlink(course.Path() + "notes.txt", course.Path() + "in.txt");
    std::filesystem::create_symlink(outside.Path(), course.Path() + "elsewhere");
    movie.Write(course.Path() + "version.txt");
    scheme.SetMovie(course.Path() + "version.txt");
  }

  // Declared before scheme, whose constructor takes ruffle's path; the folders also outlive it,
  // since members are destroyed in reverse order.
  TempFolder ruffle, course, outside;
  swf::Movie movie{6, swf::Compression::Zlib};
  MovieScheme scheme;
};

// What the response carries: the host's own text, or the file that streams from disk.
std::string Served(const MovieScheme::Resource& resource) {
  // A refused path has neither file nor content, so it reads as an empty string.
  if (resource.file.empty()) return resource.content;
  std::ifstream in(resource.file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(MovieSchemeTest, ServesTheFolderTreeWithEachFilesType) {
  // An encoded slash is decoded before the lookup: sub%2Fsibling.swf reaches the same file as
  // sub/sibling.swf.
  const struct {
    std::string path, type, content;
  } cases[] = {
      {"/movie/notes.txt", "text/plain", "notes"},
      {"/movie/sub/sibling.swf", "application/x-shockwave-flash", "FWS-sibling"},
      {"/movie/sub%2Fsibling.swf", "application/x-shockwave-flash", "FWS-sibling"},
      {"/movie/in.txt", "text/plain", "notes"},
      {"/ruffle/ruffle.js", "text/javascript", "// ruffle"},
      {"/ruffle/core.wasm", "application/wasm", "wasm"},
  };
  for (const auto& c : cases) {
    const MovieScheme::Resource resource = scheme.Lookup(c.path);
    EXPECT_EQ(resource.status, 200) << c.path;
    EXPECT_EQ(resource.contentType, c.type) << c.path;
    EXPECT_EQ(Served(resource), c.content) << c.path;
  }
}

TEST_F(MovieSchemeTest, RefusesEverythingOutsideTheTree) {
  // Path() ends in a slash, so parent_path() only drops that slash and filename() then gives the
  // folder's own name: /tmp/abc/ becomes abc. With temporary folders side by side, the request
  // climbs out of the course and down to a secret.txt that really exists.
  const std::string refused[] = {
      "/movie/..%2F" + std::filesystem::path(outside.Path()).parent_path().filename().string() +
          "%2Fsecret.txt",
      "/movie/..%2F..%2F..%2Fetc%2Fpasswd",
      "/movie/sub%2F..%2Fnotes.txt",
      "/movie/%2Fetc%2Fpasswd",
      "/movie//etc/passwd",
      "/movie/out.txt",
      "/movie/elsewhere/secret.txt",
      "/movie/sub",
      "/movie/",
      "/movie/missing.txt",
      "/movie/notes.txt%00.swf",
      "/ruffle/..%2F" + std::filesystem::path(course.Path()).parent_path().filename().string() +
          "%2Fnotes.txt",
      "/notes.txt",
      "/",
  };
  for (const std::string& path : refused) {
    const MovieScheme::Resource resource = scheme.Lookup(path);
    EXPECT_EQ(resource.status, 404) << path;
    // The body is checked too, since a 404 could still carry the file's content.
    EXPECT_EQ(Served(resource), "") << path;
  }
}

TEST_F(MovieSchemeTest, ServesTheMovieWithTheHostsActionsAndThePageWithItsSettings) {
  const MovieScheme::Resource served = scheme.Lookup("/movie/version.txt");
  EXPECT_EQ(served.status, 200);
  // notes.txt goes out as text/plain, so the type here comes from being the movie that was set,
  // not from the name's ending.
  EXPECT_EQ(served.contentType, "application/x-shockwave-flash");
  // The fixture wrote a zlib movie, which starts with CWS. FWS marks an uncompressed one, and that
  // is why the next line can find the action's name as plain text.
  EXPECT_EQ(served.content.substr(0, 3), "FWS");
  EXPECT_NE(served.content.find("marune.hostReady"), std::string::npos);

  const MovieScheme::Resource page = scheme.Lookup("/player.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  for (const char* part : {"url: \"marune://course/movie/version.txt\"",
                           "base: \"marune://course/movie/\"", "preferredRenderer: \"webgl\"",
                           "publicPath: \"marune://course/ruffle/\"", "allowScriptAccess: true"})
    EXPECT_NE(page.content.find(part), std::string::npos) << part;
}

TEST(MovieSchemePage, EscapesTheMoviesNameAndKeepsOddRenderersOut) {
  TempFolder course;
  // This renderer name would close its quotes and add a script of its own, so the page has to
  // leave out the whole setting, not just the part after the quote.
  MovieScheme scheme({.renderer = "webgl\"; alert(1); \""}, course.Path());
  scheme.SetMovie(course.Path() + "my \"movie\".swf");
  const std::string page = scheme.Lookup("/player.html").content;
  // In the address a space becomes %20 and a quote %22, so the name cannot end the string that
  // holds it.
  EXPECT_NE(page.find("marune://course/movie/my%20%22movie%22.swf"), std::string::npos);
  EXPECT_EQ(page.find("alert"), std::string::npos);
  EXPECT_EQ(page.find("preferredRenderer"), std::string::npos);
}

TEST(ConfinedPath, GivesTheRealPathOfAFileInsideTheRoot) {
  TempFolder root;
  root.Write("a/b.txt", "b");
  // The expected path is resolved as well, because the temporary folder may itself lie behind a
  // link.
  const std::string real = std::filesystem::canonical(root.Path() + "a/b.txt");
  EXPECT_EQ(ConfinedPath(root.Path(), "a/b.txt"), real);
  EXPECT_EQ(ConfinedPath(root.Path(), "a/./b.txt"), real);
  // An empty name stands for the root itself, which is not a file inside it.
  EXPECT_EQ(ConfinedPath(root.Path(), ""), std::nullopt);
  EXPECT_EQ(ConfinedPath(root.Path() + "missing/", "a/b.txt"), std::nullopt);
}

// Start-up's jump travels in the served movie, at the end of frame 1, until the movie is served.
TEST_F(MovieSchemeTest, ServesTheStartUpJumpInTheMovieOnlyUntilTheMovieIsServed) {
  const std::string jump = GotoFrameActions(20);
  // Two frames, so that the end of frame 1 is not also the end of the movie.
  swf::Movie(6, swf::Compression::Zlib)
      .AddFrame(swf::Actions().Stop())
      .AddFrame()
      .Write(course.Path() + "version.txt");
  scheme.SetMovie(course.Path() + "version.txt");
  // This lookup counts as serving the movie, which is why the jump asked for below comes too late.
  const std::string plain = scheme.Lookup("/movie/version.txt").content;
  EXPECT_EQ(plain.find(jump), std::string::npos);
  EXPECT_FALSE(scheme.TakeStartJump(20));  // served already

  // Setting the movie again starts over, even with the same path: a jump is accepted until the
  // next lookup.
  scheme.SetMovie(course.Path() + "version.txt");
  EXPECT_TRUE(scheme.TakeStartJump(20));
  EXPECT_FALSE(scheme.TakeStartJump(5));  // one jump only; later ones go as calls
  const std::string served = scheme.Lookup("/movie/version.txt").content;
  // The three bytes after the jump tell where it sits: 00 ends the action list, and 40 00 is the
  // ShowFrame header in little-endian order, tag code 1 shifted left by six bits with length 0,
  // which makes 0x0040. Their string needs its explicit length of 3 because it contains zero
  // bytes.
  const size_t at = served.find(jump);
  ASSERT_NE(at, std::string::npos);
  // The jump's DoAction is the last tag of frame 1: its end mark, then the ShowFrame.
  EXPECT_EQ(served.substr(at + jump.size(), 3), std::string("\0\x40\x00", 3));
  EXPECT_EQ(scheme.Lookup("/movie/version.txt").content, served);  // a reload gets it again
}

TEST(MovieSchemePage, FetchesTheMovieEarlyAndCompilesOnlyANamedWasmBuild) {
  const std::string named = PlayerPage({}, "marune://course/ruffle/", "marune://course/movie/m.swf",
                                       "base/", {}, "72a20ef1c0b8ceb37720.wasm");
  EXPECT_NE(named.find("const wasm = \"marune://course/ruffle/72a20ef1c0b8ceb37720.wasm\""),
            std::string::npos);
  // One name is empty, one climbs out of the folder, one would close the script's quotes and one
  // starts with a dot. None of them reaches the page as the build to compile, but the movie is
  // still fetched early.
  for (const char* odd : {"", "../core.wasm", "a\"b.wasm", ".hidden.wasm"}) {
    const std::string page =
        PlayerPage({}, "marune://course/ruffle/", "marune://course/movie/m.swf", "base/", {}, odd);
    EXPECT_NE(page.find("const wasm = \"\" &&"), std::string::npos) << odd;
    EXPECT_NE(page.find("fetchFile(\"marune://course/movie/m.swf\")"), std::string::npos) << odd;
  }
}

TEST_F(MovieSchemeTest, StreamsOnlyRufflesWasmWithoutItsDebuggingSections) {
  // Same ending as core.wasm but in the other folder, so the three checks together show that both
  // the folder and the file type decide.
  course.Write("own.wasm", "course");
  EXPECT_TRUE(scheme.Lookup("/ruffle/core.wasm").withoutDebugSections);
  EXPECT_FALSE(scheme.Lookup("/ruffle/ruffle.js").withoutDebugSections);
  EXPECT_FALSE(scheme.Lookup("/movie/own.wasm").withoutDebugSections);
}
