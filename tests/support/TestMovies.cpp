/*
 * Builds small movies frame by frame out of action lists, some to exchange commands and variables
 * with the host, others to give a renderer known work. The looping ones do their setup in the
 * first frame and jump back to the second, so it runs once. GotoFrame counts from 0, so
 * GotoFrame(1) means the second frame, and the Play after it keeps the movie running.
 */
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
  // Clearing the flag in the same action list makes each setting of it by the host give one round
  // of echoes.
  echo.SetVariable("_root.done", Actions().PushUndefined());
  const Actions isSet = Actions().GetVariable("_root.done").PushUndefined().Equals().Not();

  swf::Movie movie(format.version, format.compression);
  movie.AddTextField({.name = "langText"});
  movie.AddFrame(Actions().FSCommand("started", ""));
  // The test has a frame of its own, after the one that says "started", so the loop does not send
  // that command again.
  movie.AddFrame(Actions().If(isSet, echo));
  movie.AddFrame(Actions().GotoFrame(1).Play());  // back to the test
  return movie;
}

swf::Movie FrameMovie(const MovieFormat& format, int frames, const std::string& command) {
  swf::Movie movie(format.version, format.compression);
  for (int n = 1; n <= frames; ++n) {
    Actions actions;
    // With 3 frames the movie stops at 1 and 3 and runs through 2. Stop only halts the playhead,
    // so the command added after it is still sent.
    if (n == 1 || n == frames) actions.Stop();
    movie.AddFrame(actions.FSCommand(command, std::to_string(n)));
  }
  return movie;
}

namespace {

// The call leaves its result on the stack even when nobody wants it; Pop takes it off, so that
// calls can follow one another.
Actions CallOn(const std::string& object, const std::string& method,
               const std::vector<Actions>& arguments) {
  return Actions().CallMethod(Actions().GetVariable(object), method, arguments).Pop();
}

// Makes the clip `name` at `depth`, a rectangle filled with `colour` at the stage's top left.
Actions FilledRectangle(const std::string& name, int depth, int colour, int alpha, int width,
                        int height) {
  auto n = [](int value) { return Actions().PushInt(value); };
  const std::string clip = "_root." + name;
  // The clip has to exist before the drawing calls, which find it by its path.
  Actions draw = CallOn("_root", "createEmptyMovieClip", {Actions().PushString(name), n(depth)});
  draw.Append(CallOn(clip, "beginFill", {n(colour), n(alpha)}));
  // For 120 by 80 the pen starts at (0, 0) and draws to (120, 0), (120, 80) and (0, 80).
  for (auto [x, y] : {std::pair{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}})
    draw.Append(CallOn(clip, x == 0 && y == 0 ? "moveTo" : "lineTo", {n(x), n(y)}));
  return draw.Append(CallOn(clip, "endFill", {}));
}

// Makes the clip "box", a translucent rectangle at the stage's top left, and the device-text
// field "label".
Actions DrawBox(swf::Movie& movie) {
  movie.AddTextField(
      {.name = "label", .text = "MaRuNe", .x = 20, .y = 300, .font = "_sans", .fontSize = 24});
  return FilledRectangle("box", 1, 0x3366cc, 60, 120, 80);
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
    // The box moves 12 pixels a frame, from 12 up to 360 in the 30th step, which says "lap" and
    // starts the round again without drawing the box anew.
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
  // Returns to the frame that reads the pointer, not to the one that makes the box.
  movie.AddFrame(Actions().GotoFrame(1).Play());
  return movie;
}

swf::Movie TakingTurnsMovie() {
  const Actions redShown = Actions().GetVariable("_root.red._visible");
  swf::Movie movie(8);
  movie.backgroundColor = 0xffffff;
  // The squares need different depths, as a second clip at the same depth would replace the first.
  // Blue starts hidden, so exactly one of them shows.
  movie.AddFrame(Actions()
                     .Append(FilledRectangle("red", 1, 0xcc3333, 100, 200, 200))
                     .Append(FilledRectangle("blue", 2, 0x3366cc, 100, 200, 200))
                     .SetVariable("_root.blue._visible", Actions().PushBool(false)));
  // Red shows in frames 1 to 10 and the swap comes in frame 11; the loop then runs from 2 to 11,
  // again ten frames a turn.
  movie.AddFrames(9);
  movie.AddFrame(Actions()
                     .SetVariable("_root.blue._visible", redShown)
                     .SetVariable("_root.red._visible", Actions().Append(redShown).Not())
                     .GotoFrame(1)
                     .Play());
  return movie;
}
