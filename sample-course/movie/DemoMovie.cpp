// Writes the sample course's demo movie: a "loading" frame, then on frame 21, where the host's
// start-up sends the movie, one button for every command the host serves.
//   demo-movie OUTPUT
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/swf/SwfMovie.h"

namespace {

using swf::Actions;

constexpr int kFirstButtonDepth = 100;
constexpr int kButtonWidth = 130, kButtonHeight = 28, kRowStep = 36;

struct Button {
  std::string label;
  std::string command;
  std::string argument;
};

// The recording that the voice buttons share.
const char* const kRecording = "lesson1";

const std::vector<Button> kButtons = {
    {"Record", "mic", kRecording},
    {"Stop", "stopMic", kRecording},
    {"Play", "playMicSound", kRecording},
    {"Draw the wave", "drawWave", kRecording},
    {"Send score", "sendScore", ""},
    {"Open the lesson", "openFile", "docs/lesson1.html"},
    {"English", "changeLanguage", "en"},
    {"Chinese", "changeLanguage", "zh"},
    {"Skin: blue", "changeSkin", "blue"},
    {"Skin: green", "changeSkin", "green"},
    {"Quit", "exitExe", ""},
};

Actions Call(const std::string& object, const std::string& method,
             const std::vector<Actions>& arguments) {
  return Actions().CallMethod(Actions().GetVariable(object), method, arguments).Pop();
}

Actions Int(int value) { return Actions().PushInt(value); }
Actions Text(const std::string& value) { return Actions().PushString(value); }

// A grey rectangle drawn by the clip itself, with its label on top.
Actions DrawButton(const std::string& clip, const std::string& label) {
  const int w = kButtonWidth, h = kButtonHeight;
  return Actions()
      .Append(Call(clip, "beginFill", {Int(0xd8dde6)}))
      .Append(Call(clip, "moveTo", {Int(0), Int(0)}))
      .Append(Call(clip, "lineTo", {Int(w), Int(0)}))
      .Append(Call(clip, "lineTo", {Int(w), Int(h)}))
      .Append(Call(clip, "lineTo", {Int(0), Int(h)}))
      .Append(Call(clip, "lineTo", {Int(0), Int(0)}))
      .Append(Call(clip, "endFill", {}))
      .Append(Call(clip, "createTextField",
                   {Text("label"), Int(1), Int(6), Int(5), Int(w - 12), Int(h - 8)}))
      .SetVariable(clip + ".label.text", label)
      .SetVariable(clip + ".label.selectable", Actions().PushBool(false));
}

// A clip made at run time that sends its command when it is clicked.
Actions MakeButton(int index, const Button& button) {
  const std::string name = "button" + std::to_string(index);
  const std::string clip = "_root." + name;
  const int column = index % 2, row = index / 2;
  return Actions()
      .Append(Call("_root", "createEmptyMovieClip", {Text(name), Int(kFirstButtonDepth + index)}))
      .SetVariable(clip + "._x", Int(20 + column * (kButtonWidth + 10)))
      .SetVariable(clip + "._y", Int(60 + row * kRowStep))
      .Append(DrawButton(clip, button.label))
      .SetVariable(clip + ".onRelease",
                   Actions().Function({}, Actions().FSCommand(button.command, button.argument)));
}

Actions LessonScreen() {
  Actions screen;
  screen.SetVariable("_root.title.text", "MaRuNe Chinese Level 1: demo lesson");
  for (size_t i = 0; i < kButtons.size(); ++i)
    screen.Append(MakeButton(static_cast<int>(i), kButtons[i]));
  // The waveform text runs long: let it wrap inside its box.
  screen.SetVariable("_root.wave.multiline", Actions().PushBool(true))
      .SetVariable("_root.wave.wordWrap", Actions().PushBool(true));
  return screen.Stop();
}

swf::Movie DemoMovie() {
  swf::Movie movie(8, swf::Compression::Zlib);
  movie.backgroundColor = 0xf4f6fa;
  movie.AddTextField({.name = "title", .text = "loading", .x = 20, .y = 16, .width = 500});
  movie.AddFrame(Actions().Stop());  // start-up's jump to frame 21 starts the lesson
  movie.AddFrames(19);
  movie.AddTextField({.name = "langText", .x = 310, .y = 60, .width = 220, .height = 30});
  movie.AddTextField({.name = "waveLabel",
                      .text = "Wave points:",
                      .x = 310,
                      .y = 100,
                      .width = 220,
                      .height = 24});
  movie.AddTextField(
      {.name = "wave", .variable = "wavePoint", .x = 310, .y = 100, .width = 220, .height = 240});
  movie.AddFrame(LessonScreen());
  return movie;
}

}  // namespace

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
