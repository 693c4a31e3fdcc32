#pragma once
// A small Flash movie: frames of actions and named text fields, written as FWS or CWS.
//
//   swf::Movie movie(8, swf::Compression::Zlib);
//   movie.AddTextField({.name = "langText"});
//   movie.AddFrame(swf::Actions().FSCommand("hello", "world").Stop());
//   std::string bytes = movie.Bytes();
#include <string>
#include <vector>

#include "tools/swf/SwfActions.h"

namespace swf {

enum class Compression { None, Zlib };

// A dynamic text field (DefineEditText) placed on the stage under an instance name.
struct TextField {
  std::string name = "";      // the instance name, as in "_root.langText"
  std::string variable = "";  // a variable bound to the text, if any
  std::string text = "";      // the initial text
  int x = 10, y = 10;         // pixels
  int width = 300, height = 40;
  bool border = false;  // a thin frame around the field, on a white ground
  // A device font ("_sans", "_serif", "_typewriter" or a font's name) at `fontSize` pixels;
  // empty for the player's default.
  std::string font = "";
  int fontSize = 12;
};

class Movie {
 public:
  explicit Movie(int version, Compression compression = Compression::None);

  int width = 550, height = 400;  // pixels
  int frameRate = 30;             // frames per second
  unsigned backgroundColor = 0xffffff;

  // Places a text field from the next frame added on.
  Movie& AddTextField(const TextField& field);
  // Adds one frame that runs `actions` when it is shown.
  Movie& AddFrame(const Actions& actions = Actions());
  Movie& AddFrames(int count);
  int FrameCount() const { return static_cast<int>(frames_.size()); }

  // The whole file, with the header's length and compression.
  std::string Bytes() const;
  void Write(const std::string& path) const;

 private:
  std::string Body() const;
  std::string Header(size_t totalLength) const;

  int version_;
  Compression compression_;
  std::string pendingTags_;
  std::vector<std::string> frames_;  // each frame's tags, its ShowFrame included
  int nextCharacter_ = 1;
  int nextDepth_ = 1;
};

}  // namespace swf
