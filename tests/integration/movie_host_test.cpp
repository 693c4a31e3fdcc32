// The real executable playing a test movie as its course movie "version.txt": the movie's
// FSCommands reach the command bridge, and "exitExe" ends the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/CourseCopy.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestMovies.h"

namespace {

class MovieHost : public ::testing::Test {
 protected:
  MovieHost() {
    setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.Path() + "cache").c_str(), 1);
    programs.Add("xdg-open");
  }

  // Installs the movie, runs the host until it ends, and returns its exit code.
  int Run(const swf::Movie& movie) {
    movie.Write(course.Path() + "version.txt");
    HostProcess host(course.Executable(), course.Path(), course.Path() + "host.log");
    return host.Wait(60000);
  }

  std::vector<std::string> Opened() const {
    std::vector<std::string> opened;
    for (const ProgramRun& run : programs.Runs("xdg-open"))
      for (const std::string& argument : run.arguments) opened.push_back(argument);
    return opened;
  }

  TempFolder home;
  FakePrograms programs;
  CourseCopy course{MARUNE_SOURCE_DIR, MARUNE_EXECUTABLE};
};

class MovieHostFormats : public MovieHost, public ::testing::WithParamInterface<MovieFormat> {};

}  // namespace

// Start-up sends the movie to frame 20 counted from 0: frame 1 stops, so only the jump reaches
// frame 21 (never frame 20), and the movie plays on into frame 22.
TEST_P(MovieHostFormats, StartUpShowsFrame21ThenTheBridgeServesTheMoviesCommands) {
  swf::Movie movie(GetParam().version, GetParam().compression);
  movie.AddFrame(swf::Actions().Stop());
  movie.AddFrames(18);
  movie.AddFrame(swf::Actions().FSCommand("openFile", "frame20.txt"));
  movie.AddFrame(swf::Actions().FSCommand("openFile", "frame21.txt"));
  movie.AddFrame(swf::Actions().FSCommand("exitExe", "ignored"));
  EXPECT_EQ(Run(movie), 0) << course.Folder().Read("host.log");
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1, 30000));
  EXPECT_EQ(Opened(), std::vector<std::string>{course.Path() + "frame21.txt"});
}

// The jump happens once: a movie that comes back to frame 1 stays where its own actions send it.
TEST_F(MovieHost, StartUpJumpsOnceWhenTheMovieComesBackToFrame1) {
  using swf::Actions;
  const Actions back = Actions().GetVariable("_root.back");
  swf::Movie movie(8);
  movie.AddFrame(
      Actions().Stop().If(back, Actions().FSCommand("openFile", "back.txt").GotoFrame(24).Play()));
  movie.AddFrames(19);
  movie.AddFrame(Actions()
                     .FSCommand("openFile", "frame21.txt")
                     .If(back, Actions().FSCommand("exitExe", ""))
                     .If(Actions().Append(back).Not(),
                         Actions().SetVariable("_root.back", "1").GotoFrame(0).Play()));
  movie.AddFrames(3);
  movie.AddFrame(Actions().FSCommand("exitExe", "").Stop());
  ASSERT_EQ(Run(movie), 0) << course.Folder().Read("host.log");
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 2, 30000));
  EXPECT_EQ(Opened(),
            (std::vector<std::string>{course.Path() + "frame21.txt", course.Path() + "back.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieHostFormats,
                         ::testing::Values(MovieFormat{6, swf::Compression::None},
                                           MovieFormat{8, swf::Compression::None},
                                           MovieFormat{6, swf::Compression::Zlib},
                                           MovieFormat{8, swf::Compression::Zlib}),
                         [](const auto& info) { return FormatName(info.param); });

// The movie's saved progress (a SharedObject) lives in WebKit's data folder under the program's
// name: a second run of the program finds what the first one saved.
TEST_F(MovieHost, SavedProgressSurvivesARestart) {
  using swf::Actions;
  const Actions count = Actions().GetVariable("so.data.count");
  swf::Movie movie(8);
  movie.AddFrame(Actions().Stop()).AddFrames(19);  // start-up's jump goes on to frame 21
  movie.AddFrame(
      Actions()
          .SetVariable("so", Actions().CallMethod(Actions().GetVariable("SharedObject"), "getLocal",
                                                  {Actions().PushString("progress")}))
          .If(Actions().Append(count).PushUndefined().Equals(),
              Actions().SetVariable("so.data.count", Actions().PushInt(0)))
          .SetVariable("so.data.count", Actions().Append(count).PushInt(1).Add())
          .Append(Actions().CallMethod(Actions().GetVariable("so"), "flush", {}).Pop())
          .FSCommand("openFile", Actions().PushString("run").Append(count).Add()));
  movie.AddFrame(Actions().FSCommand("exitExe", "").Stop());
  ASSERT_EQ(Run(movie), 0) << course.Folder().Read("host.log");
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 1, 30000));
  ASSERT_EQ(Run(movie), 0) << course.Folder().Read("host.log");
  ASSERT_TRUE(programs.WaitForRuns("xdg-open", 2, 30000));
  EXPECT_EQ(Opened(), (std::vector<std::string>{course.Path() + "run1", course.Path() + "run2"}));
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "data/marune"));
}
