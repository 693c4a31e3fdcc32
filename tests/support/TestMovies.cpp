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

namespace {

// Makes the clip "box", a translucent rectangle at the stage's top left, and the device-text
// field "label".
Actions DrawBox(swf::Movie& movie) {
  auto call = [](const std::string& object, const std::string& method,
                 std::vector<Actions> arguments) {
    return Actions().CallMethod(Actions().GetVariable(object), method, arguments).Pop();
  };
  auto n = [](int value) { return Actions().PushInt(value); };
  Actions draw = call("_root", "createEmptyMovieClip", {Actions().PushString("box"), n(1)});
  draw.Append(call("_root.box", "beginFill", {n(0x3366cc), n(60)}));
  for (auto [x, y] : {std::pair{0, 0}, {120, 0}, {120, 80}, {0, 80}, {0, 0}})
    draw.Append(call("_root.box", x == 0 && y == 0 ? "moveTo" : "lineTo", {n(x), n(y)}));
  movie.AddTextField(
      {.name = "label", .text = "MaRuNe", .x = 20, .y = 300, .font = "_sans", .fontSize = 24});
  return draw.Append(call("_root.box", "endFill", {}));
}

}  // namespace

swf::Movie DrawingMovie(bool animated) {
  swf::Movie movie(8);
  Actions draw = DrawBox(movie);
  if (!animated) {
    movie.AddFrame(draw.Stop());
    return movie;
  }
  movie.AddFrame(draw);
  for (int frame = 1; frame <= 30; ++frame) {
    Actions step = Actions().SetVariable("_root.box._x", Actions().PushInt(frame * 12));
    if (frame == 30) step.FSCommand("lap", "").GotoFrame(1).Play();
    movie.AddFrame(step);
  }
  return movie;
}

swf::Movie PointerMovie() {
  swf::Movie movie(8);
  movie.AddFrame(DrawBox(movie));
  movie.AddFrame(Actions()
                     .SetVariable("_root.box._x", Actions().GetVariable("_root._xmouse"))
                     .SetVariable("_root.box._y", Actions().GetVariable("_root._ymouse")));
  movie.AddFrame(Actions().GotoFrame(1).Play());
  return movie;
}
