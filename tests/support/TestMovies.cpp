#include "tests/support/TestMovies.h"

using swf::Actions;

std::string FormatName(const MovieFormat& format) {
  return "SWF" + std::to_string(format.version) +
         (format.compression == swf::Compression::Zlib ? "_CWS" : "_FWS");
}

swf::Movie CommandMovie(const MovieFormat& format,
                        const std::vector<std::pair<std::string, std::string>>& commands) {
  swf::Movie movie(format.version, format.compression);
  for (const auto& [command, args] : commands) movie.AddFrame(Actions().FSCommand(command, args));
  movie.AddFrame(Actions().Stop());
  return movie;
}

swf::Movie EchoMovie(const MovieFormat& format, const std::vector<std::string>& paths) {
  Actions echo;
  for (const std::string& path : paths) echo.FSCommand("echo:" + path, Actions().GetVariable(path));
  echo.SetVariable("_root.done", Actions().PushUndefined());
  const Actions isSet = Actions().GetVariable("_root.done").PushUndefined().Equals().Not();

  swf::Movie movie(format.version, format.compression);
  movie.AddTextField({.name = "langText"});
  movie.AddFrame(Actions().FSCommand("started", ""));
  movie.AddFrame(Actions().If(isSet, echo));
  movie.AddFrame(Actions().GotoFrame(1).Play());  // back to the test
  return movie;
}

swf::Movie FrameMovie(const MovieFormat& format, int frames, const std::string& command) {
  swf::Movie movie(format.version, format.compression);
  for (int n = 1; n <= frames; ++n) {
    Actions actions;
    if (n == 1 || n == frames) actions.Stop();
    movie.AddFrame(actions.FSCommand(command, std::to_string(n)));
  }
  return movie;
}
