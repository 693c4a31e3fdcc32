// Writes the sample course's demo movie: a "loading" frame, then on frame 21, where the host's
// start-up sends the movie, one button for every command the host serves, and what the host
// answers: the recording's state, the field that the end of a playback sets, the wave.
//   demo-movie OUTPUT
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/swf/SwfMovie.h"

namespace {

using swf::Actions;

constexpr int kStageWidth = 793, kStageHeight = 570;  // the host window's design size
constexpr int kButtonWidth = 130, kButtonHeight = 28;
// Column 1 starts at 20 + 140 = 160 and its buttons end at 290, which leaves a gap before the
// wave's box at 320.
constexpr int kLeft = 20, kColumnStep = kButtonWidth + 10;
// Each button adds its index to this depth, so the eleven buttons take 100 to 110. A clip created
// at an occupied depth replaces the one there, so the range must stay clear of the depths below.
constexpr int kFirstButtonDepth = 100;

// The wave's box, right of the buttons; the points as text go under it.
constexpr int kBoxX = 320, kBoxY = 86, kBoxWidth = 453, kBoxHeight = 250, kBoxMargin = 8;
constexpr unsigned kWaveColour = 0x2060c0;
// Higher depths are drawn on top: the line at 200 must stay above the box at 199, whose white fill
// would otherwise hide it.
constexpr int kWaveDepth = 200, kBoxDepth = 199, kRecordingDotDepth = 201;

// The recording that the voice buttons share.
const char* const kRecording = "lesson1";

// What the voice buttons show in the movie itself before they send their command.
Actions RecordingStarts() {
  // The flag turns on the per-frame clock and the red dot; the start time, in milliseconds, is
  // what the clock subtracts from.
  return Actions()
      .SetVariable("_root.recording", Actions().PushBool(true))
      .SetVariable("_root.recordStart", Actions().GetTime());
}
Actions RecordingStops() {
  // The flag must be cleared for the new text to last: while it is true, the frame handler writes
  // the running time over this field.
  return Actions()
      .SetVariable("_root.recording", Actions().PushBool(false))
      .SetVariable("_root.recordState.text", "Stopped: the host saves and converts it.");
}
// Shows "true" at once in the field that the host sets to "false" when the sound ends, so the
// change can be seen.
Actions PlaybackStarts() { return Actions().SetVariable("_root.langText.text", "true"); }

struct Button {
  std::string label;
  std::string command;
  std::string argument;
  // The column is an index turned into pixels by the layout, while y is already in pixels.
  int column, y;
  // Runs in the movie just before the command is sent; empty for buttons that change nothing on
  // the screen themselves.
  Actions before = Actions();
};

// A row's position gives its clip's name and depth: "Draw the wave", the fourth row, becomes
// button3 at depth 103.
const std::vector<Button> kButtons = {
    {"Record", "mic", kRecording, 0, 60, RecordingStarts()},
    {"Stop", "stopMic", kRecording, 1, 60, RecordingStops()},
    {"Play", "playMicSound", kRecording, 0, 130, PlaybackStarts()},
    {"Draw the wave", "drawWave", kRecording, 1, 130},
    {"Send score", "sendScore", "", 0, 246},
    {"Open the lesson", "openFile", "docs/lesson1.html", 1, 246},
    {"English", "changeLanguage", "en", 0, 290},
    {"Chinese", "changeLanguage", "zh", 1, 290},
    {"Skin: blue", "changeSkin", "blue", 0, 324},
    {"Skin: green", "changeSkin", "green", 1, 324},
    {"Quit", "exitExe", "", 0, 410},
};

Actions Call(const std::string& object, const std::string& method,
             const std::vector<Actions>& arguments) {
  // The call leaves its return value on the player's stack; Pop removes it, so that calls can
  // follow one another as statements.
  return Actions().CallMethod(Actions().GetVariable(object), method, arguments).Pop();
}

Actions Int(int value) { return Actions().PushInt(value); }
Actions Text(const std::string& value) { return Actions().PushString(value); }
Actions Var(const std::string& path) { return Actions().GetVariable(path); }

// A filled rectangle drawn by the clip itself, with an optional frame.
Actions DrawRectangle(const std::string& clip, int w, int h, unsigned fill, bool framed) {
  Actions shape;
  // Without a line style the shape has a fill but no outline. The style has to be set before the
  // first edge is drawn.
  if (framed) shape.Append(Call(clip, "lineStyle", {Int(1), Int(0x8090a0), Int(100)}));
  return shape.Append(Call(clip, "beginFill", {Int(static_cast<int>(fill))}))
      .Append(Call(clip, "moveTo", {Int(0), Int(0)}))
      .Append(Call(clip, "lineTo", {Int(w), Int(0)}))
      .Append(Call(clip, "lineTo", {Int(w), Int(h)}))
      .Append(Call(clip, "lineTo", {Int(0), Int(h)}))
      .Append(Call(clip, "lineTo", {Int(0), Int(0)}))
      .Append(Call(clip, "endFill", {}));
}

Actions MakeClip(const std::string& name, int depth, int x, int y) {
  // The clip must exist before its position is set, so the creating call comes first. Drawing in
  // the clip is then relative to this x and y.
  return Actions()
      .Append(Call("_root", "createEmptyMovieClip", {Text(name), Int(depth)}))
      .SetVariable("_root." + name + "._x", Int(x))
      .SetVariable("_root." + name + "._y", Int(y));
}

// A clip made at run time that sends its command when it is clicked.
Actions MakeButton(int index, const Button& button) {
  // Builds the clip, its face and its label, then hangs the click handler on the clip. The label
  // sits 6 pixels in and 5 down and is 118 by 20, which keeps it inside the 130 by 28 face.
  const std::string name = "button" + std::to_string(index);
  const std::string clip = "_root." + name;
  return Actions()
      .Append(
          MakeClip(name, kFirstButtonDepth + index, kLeft + button.column * kColumnStep, button.y))
      .Append(DrawRectangle(clip, kButtonWidth, kButtonHeight, 0xd8dde6, false))
      .Append(Call(
          clip, "createTextField",
          {Text("label"), Int(1), Int(6), Int(5), Int(kButtonWidth - 12), Int(kButtonHeight - 8)}))
      .SetVariable(clip + ".label.text", button.label)
      .SetVariable(clip + ".label.selectable", Actions().PushBool(false))
      .SetVariable(
          clip + ".onRelease",
          Actions().Function(
              {}, Actions().Append(button.before).FSCommand(button.command, button.argument)));
}

// The point at index `_root.wi` of the split points text, scaled into the box: x by its place
// in the row, y by its value (1 to 256, 256 at the bottom).
Actions PointX() {
  // Gives (wi - 1) * wstep, so the first point is at 0. No margin is added here because the clip
  // itself already stands one margin inside the box.
  return Var("_root.wi").PushInt(1).Subtract().Append(Var("_root.wstep")).Multiply();
}
Actions PointY() {
  // Leaves 250 - 16 = 234 pixels for the values. A value of 128 gives 128 * 234 / 256 + 8 = 125,
  // and 256 gives 242. The margin is added here because the clip's top is level with the box's.
  constexpr int kInner = kBoxHeight - 2 * kBoxMargin;
  return Var("_root.wpts")
      .GetMember(Var("_root.wi"))
      .PushInt(kInner)
      .Multiply()
      .PushInt(256)
      .Divide()
      .PushInt(kBoxMargin)
      .Add();
}

// Redraws the wave from "_root.wavePoint" ("-p1-p2-..."): one line through every point.
Actions DrawWave() {
  const std::string clip = "_root.waveLine";
  // The text starts with a dash, so splitting it puts an empty item at index 0. "-128-256" gives
  // three items, hence a count of 2 and points at indexes 1 and 2.
  const Actions count = Var("_root.wpts").GetMember("length").PushInt(1).Subtract();
  // One pass of the loop: draw to the current point, then step the index. The index must move
  // last, since both coordinates are worked out from it.
  Actions lineToPoint;
  lineToPoint.Append(Call(clip, "lineTo", {PointX(), PointY()}))
      .SetVariable("_root.wi", Var("_root.wi").PushInt(1).Add());
  // The text is noted as drawn first, so the frame handler rests until it changes again. Adding it
  // to an empty string makes split work on a string. With no points the count is 0, and the check
  // skips the division and leaves the cleared clip blank. For two points the step is 437 / 2 =
  // 218.5, so they stand at x 0 and 218.5.
  return Actions()
      .SetVariable("_root.drawnPoints", Var("_root.wavePoint"))
      .Append(Call(clip, "clear", {}))
      .SetVariable("_root.wpts", Actions().CallMethod(
                                     Actions().PushString("").Append(Var("_root.wavePoint")).Add(),
                                     "split", {Text("-")}))
      .SetVariable("_root.wn", count)
      .If(Actions().PushInt(0).Append(Var("_root.wn")).Less(),
          Actions()
              .SetVariable(
                  "_root.wstep",
                  Actions().PushInt(kBoxWidth - 2 * kBoxMargin).Append(Var("_root.wn")).Divide())
              .Append(Call(clip, "lineStyle", {Int(2), Int(kWaveColour), Int(100)}))
              .SetVariable("_root.wi", Int(1))
              .Append(Call(clip, "moveTo", {PointX(), PointY()}))
              .While(Actions().Append(Var("_root.wn")).Append(Var("_root.wi")).Less().Not(),
                     lineToPoint));
}

// Every frame: the recording's running time while it runs, and the wave when new points came.
Actions EveryFrame() {
  // Milliseconds since the start, cut down to whole seconds: 2750 shows as 2.
  const Actions seconds = Actions()
                              .GetTime()
                              .Append(Var("_root.recordStart"))
                              .Subtract()
                              .PushInt(1000)
                              .Divide()
                              .ToInteger();
  // Compares the whole text with what was last drawn, so an answer identical to the previous one
  // causes no redraw.
  const Actions changed =
      Actions().Append(Var("_root.wavePoint")).Append(Var("_root.drawnPoints")).Equals().Not();
  return Actions()
      .SetVariable("_root.recordingDot._visible", Var("_root.recording"))
      .If(Var("_root.recording"),
          Actions().SetVariable(
              "_root.recordState.text",
              Text("Recording: ").Append(seconds).Add().PushString(" s. Press Stop to end.").Add()))
      .If(changed, DrawWave());
}

// Builds the script of the lesson frame: it makes the clips, then sets the per-frame handler that
// uses them. Stop holds the playhead on this frame, and the handler still runs there.
Actions LessonScreen() {
  Actions screen;
  screen.SetVariable("_root.title.text", "MaRuNe Chinese Level 1: demo lesson");
  for (size_t i = 0; i < kButtons.size(); ++i)
    screen.Append(MakeButton(static_cast<int>(i), kButtons[i]));
  // The dot covers x 22 to 34, in the gap left before the state text, which starts at 38. It stays
  // hidden until a recording begins.
  screen.Append(MakeClip("recordingDot", kRecordingDotDepth, kLeft + 2, 100))
      .Append(DrawRectangle("_root.recordingDot", 12, 12, 0xd02020, false))
      .SetVariable("_root.recordingDot._visible", Actions().PushBool(false))
      .Append(MakeClip("waveBox", kBoxDepth, kBoxX, kBoxY))
      .Append(DrawRectangle("_root.waveBox", kBoxWidth, kBoxHeight, 0xffffff, true))
      .Append(MakeClip("waveLine", kWaveDepth, kBoxX + kBoxMargin, kBoxY));
  // These names must match text fields placed in the movie; both settings let their longer texts
  // run over several lines.
  for (const char* field : {"points", "playingLabel", "nextStart"})
    screen.SetVariable(std::string("_root.") + field + ".multiline", Actions().PushBool(true))
        .SetVariable(std::string("_root.") + field + ".wordWrap", Actions().PushBool(true));
  return screen.SetVariable("_root.onEnterFrame", Actions().Function({}, EveryFrame())).Stop();
}

// Lays out the movie in playing order: a field is added before the frame that first shows it. The
// scripts reach fields by name, so a field renamed here must be renamed there too.
swf::Movie DemoMovie() {
  swf::Movie movie(8, swf::Compression::Zlib);
  movie.width = kStageWidth;
  movie.height = kStageHeight;
  movie.backgroundColor = 0xf4f6fa;
  movie.AddTextField({.name = "title", .text = "loading", .x = kLeft, .y = 16, .width = 500});
  movie.AddFrame(Actions().Stop());  // start-up's jump to frame 21 starts the lesson
  // One loading frame and these 19 make 20, which puts the lesson on frame 21. Changing the count
  // would send the host's jump to the wrong frame.
  movie.AddFrames(19);
  movie.AddTextField({.name = "recordState",
                      .text = "Press Record, speak, then press Stop.",
                      .x = kLeft + 18,
                      .y = 94,
                      .width = 2 * kColumnStep - 18,
                      .height = 24});
  movie.AddTextField({.name = "playingLabel",
                      .text = "Playing? The host sets this to \"false\" when the sound ends:",
                      .x = kLeft,
                      .y = 164,
                      .width = 2 * kColumnStep - 10,
                      .height = 40});
  movie.AddTextField({.name = "langText",
                      .x = kLeft,
                      .y = 206,
                      .width = 2 * kColumnStep - 10,
                      .height = 24,
                      .border = true});
  movie.AddTextField({.name = "nextStart",
                      .text = "A language or skin takes effect at the next start of the course.",
                      .x = kLeft,
                      .y = 358,
                      .width = 2 * kColumnStep - 10,
                      .height = 40});
  movie.AddTextField({.name = "waveLabel",
                      .text = "Wave of the recording (Draw the wave):",
                      .x = kBoxX,
                      .y = 60,
                      .width = kBoxWidth,
                      .height = 24});
  // Bound to the variable wavePoint, so points stored there show up as text here and are also what
  // the frame handler watches. The field starts at y 344 and is 210 high, which leaves 16 pixels
  // below it.
  movie.AddTextField({.name = "points",
                      .variable = "wavePoint",
                      .x = kBoxX,
                      .y = kBoxY + kBoxHeight + 8,
                      .width = kBoxWidth,
                      .height = kStageHeight - (kBoxY + kBoxHeight + 8) - 16});
  movie.AddFrame(LessonScreen());
  return movie;
}

}  // namespace

// Exits with 0 when the movie is written, 2 for a wrong argument count and 1 when building or
// writing it throws.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  try {
    DemoMovie().Write(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo-movie: %s\n", e.what());
    return 1;
  }
  return 0;
}
