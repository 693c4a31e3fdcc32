// The Flash player control over Ruffle, in a window of the test's own: FSCommands, the host's
// scripting calls, the URI scheme, web links and recovery.
#include <gtest/gtest.h>

#include "tests/support/MovieHarness.h"
#include "tests/support/TestMovies.h"

namespace {
constexpr MovieFormat kSwf6{6, swf::Compression::None};
constexpr MovieFormat kSwf8{8, swf::Compression::None};
}  // namespace

TEST(MovieControl, DeliversTheMoviesFSCommandsInOrder) {
  MovieHarness harness;
  harness.Play(CommandMovie(kSwf6, {{"first", "one"}, {"second", ""}, {"", "x"}}));
  ASSERT_TRUE(harness.WaitForCommands(3));
  EXPECT_EQ(harness.commands, (std::vector<std::pair<std::string, std::string>>{
                                  {"first", "one"}, {"second", ""}, {"", "x"}}));
}
