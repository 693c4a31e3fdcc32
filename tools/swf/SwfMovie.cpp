/*
 * Assembles a whole SWF file from text fields and frames of actions. Adding a field encodes its
 * tags into a pending string that the next added frame takes over, so fields go before the frame
 * that first shows them, and those still pending are not in the output. Size, rate and background
 * are read when the file is built. The body is made before the header, which holds its length.
 */
#include "tools/swf/SwfMovie.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "tools/swf/SwfBytes.h"

namespace swf {

namespace {
enum TagCode : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kSetBackgroundColor = 9,
  kDoAction = 12,
  kPlaceObject2 = 26,
  kDefineEditText = 37,
  kDefineFont2 = 48,
  kFileAttributes = 69,
};
constexpr int kTwips = 20;

// A font with a name and no glyphs: the player draws its text with a font of the machine.
std::string DeviceFont(uint16_t id, const std::string& name) {
  constexpr uint8_t kWideCodes = 0x04;
  return swf::Bytes()
      .U16(id)
      .U8(kWideCodes)
      .U8(0)  // no language
      .U8(static_cast<uint8_t>(name.size()))
      .Raw(name)
      .U16(0)  // no glyphs
      .U16(2)  // the code table's offset, just past this field
      .str();
}

// A dynamic text field in black, in a device font: the field's own or the player's default.
std::string EditText(uint16_t id, uint16_t fontId, const TextField& field) {
  constexpr uint8_t kHasText = 0x80, kHasTextColor = 0x04, kHasFont = 0x01;
  constexpr uint8_t kNoSelect = 0x10, kBorder = 0x08;
  swf::Bytes bytes;
  bytes.U16(id)
      .Raw(Rect(0, field.width * kTwips, 0, field.height * kTwips))
      .U8(kHasText | kHasTextColor | (fontId ? kHasFont : 0))
      .U8(kNoSelect | (field.border ? kBorder : 0));
  // The reader finds fields by the flags, so this test has to agree with the one that sets
  // kHasFont. The size is in twips, 12 pixels being 240; without a font, fontSize goes unused.
  if (fontId) bytes.U16(fontId).U16(static_cast<uint16_t>(field.fontSize * kTwips));
  return bytes
      .U32(0xff000000)  // RGBA: opaque black
      .String(field.variable)
      .String(field.text)
      .str();
}

// PlaceObject2 of a new character under the field's instance name.
std::string Placement(uint16_t id, uint16_t depth, const TextField& field) {
  constexpr uint8_t kHasName = 0x20, kHasMatrix = 0x04, kHasCharacter = 0x02;
  return swf::Bytes()
      .U8(kHasName | kHasMatrix | kHasCharacter)
      .U16(depth)
      .U16(id)
      .Raw(Translation(field.x * kTwips, field.y * kTwips))
      .String(field.name)
      .str();
}

std::string Compress(const std::string& data) {
  // compressBound gives the worst-case size; compress2 then sets it to the bytes used, and the
  // resize cuts off the rest.
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), data.size(), 9) != Z_OK)
    throw std::runtime_error("zlib could not compress the movie");
  out.resize(size);
  return out;
}
}  // namespace

Movie::Movie(int version, Compression compression) : version_(version), compression_(compression) {
  if (version < 1 || version > 255) throw std::invalid_argument("SWF version out of range");
}

Movie& Movie::AddTextField(const TextField& field) {
  uint16_t fontId = 0;
  if (!field.font.empty()) {
    // Fonts and fields share one id sequence from 1, which lets 0 mean no font. A first field with
    // a font takes ids 1 and 2.
    fontId = static_cast<uint16_t>(nextCharacter_++);
    pendingTags_ += Tag(kDefineFont2, DeviceFont(fontId, field.font));
  }
  const uint16_t id = static_cast<uint16_t>(nextCharacter_++);
  // The field's definition comes after the font it refers to and before the placement that uses
  // its id.
  pendingTags_ += Tag(kDefineEditText, EditText(id, fontId, field));
  pendingTags_ += Tag(kPlaceObject2, Placement(id, static_cast<uint16_t>(nextDepth_++), field));
  return *this;
}

Movie& Movie::AddFrame(const Actions& actions) {
  std::string tags = std::move(pendingTags_);
  // A moved-from string has no promised content, and leftovers would place the fields again in the
  // next frame.
  pendingTags_.clear();
  if (!actions.Empty()) tags += Tag(kDoAction, actions.Bytes() + std::string(1, '\0'));
  tags += Tag(kShowFrame, "");
  frames_.push_back(std::move(tags));
  return *this;
}

Movie& Movie::AddFrames(int count) {
  for (int i = 0; i < count; ++i) AddFrame();
  return *this;
}

std::string Movie::Body() const {
  std::string body = Rect(0, width * kTwips, 0, height * kTwips);
  // The rate is 8.8 fixed point: 30 becomes 0x1E00, stored as 00 1E.
  body += swf::Bytes().U16(static_cast<uint16_t>(frameRate << 8)).U16(FrameCount()).str();
  // From version 8 on this has to be the first tag.
  if (version_ >= 8) body += Tag(kFileAttributes, swf::Bytes().U32(0).str());
  body += Tag(kSetBackgroundColor, swf::Bytes()
                                       .U8(backgroundColor >> 16 & 0xff)
                                       .U8(backgroundColor >> 8 & 0xff)
                                       .U8(backgroundColor & 0xff)
                                       .str());
  for (const auto& frame : frames_) body += frame;
  return body + Tag(kEnd, "");
}

std::string Movie::Header(size_t totalLength) const {
  const char* signature = compression_ == Compression::Zlib ? "CWS" : "FWS";
  return swf::Bytes()
      .Raw(signature)
      .U8(static_cast<uint8_t>(version_))
      .U32(static_cast<uint32_t>(totalLength))
      .str();
}

std::string Movie::Bytes() const {
  const std::string body = Body();
  // The length is that of the 8 header bytes and the uncompressed body, even in a CWS file, where
  // the header itself stays uncompressed.
  const std::string header = Header(8 + body.size());
  return header + (compression_ == Compression::Zlib ? Compress(body) : body);
}

void Movie::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << Bytes();
  // A failed open leaves the stream failed, so this one test covers opening, writing and flushing.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace swf
