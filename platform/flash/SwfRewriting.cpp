#include "platform/flash/SwfRewriting.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr size_t kHeaderSize = 8;
constexpr uint16_t kFileAttributes = 69;
constexpr uint16_t kShowFrame = 1;
constexpr uint16_t kSetBackgroundColor = 9;
constexpr uint16_t kDoAction = 12;
constexpr uint16_t kDefineFont2 = 48;
constexpr uint16_t kDefineFont3 = 75;
constexpr uint32_t kActionScript3 = 0x08;
// Nothing a course plays comes near this; a header claiming more is not trusted.
constexpr uint32_t kLargestMovie = 512u << 20;

uint16_t U16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

uint32_t U32(const std::string& s, size_t at) {
  return U16(s, at) | static_cast<uint32_t>(U16(s, at + 2)) << 16;
}

void PutU32(std::string& s, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(value >> (8 * i));
}

// The whole file with its body inflated, at most to the header's length; grown as the data
// arrives, so that a header's claim costs nothing before the data backs it.
std::optional<std::string> Inflated(const std::string& movie, uint32_t length) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  std::string out(movie, 0, kHeaderSize);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(movie.data() + kHeaderSize));
  stream.avail_in = static_cast<uInt>(movie.size() - kHeaderSize);
  int rc = Z_OK;
  while (rc == Z_OK && out.size() < length) {
    const size_t done = out.size();
    out.resize(std::min<size_t>(length, std::max<size_t>(done * 2, 1 << 16)));
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    stream.avail_out = static_cast<uInt>(out.size() - done);
    rc = inflate(&stream, Z_NO_FLUSH);
    out.resize(out.size() - stream.avail_out);
  }
  inflateEnd(&stream);
  // Many tools end the stream early or pad it; what counts is the tags that did arrive.
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return std::nullopt;
  return out;
}

// The uncompressed file (as far as `movie` holds it), or nothing for what is no FWS/CWS movie.
std::optional<std::string> Uncompressed(const std::string& movie) {
  if (movie.size() < kHeaderSize) return std::nullopt;
  const std::string signature = movie.substr(0, 3);
  const uint32_t length = U32(movie, 4);
  if (signature == "FWS") return movie;
  if (signature != "CWS" || length < kHeaderSize || length > kLargestMovie) return std::nullopt;
  std::optional<std::string> inflated = Inflated(movie, length);
  if (inflated) (*inflated)[0] = 'F';
  return inflated;
}

// Where the tags begin: after the stage RECT, the frame rate and the frame count.
std::optional<size_t> FirstTag(const std::string& movie) {
  if (movie.size() < kHeaderSize + 1) return std::nullopt;
  const int bits = static_cast<uint8_t>(movie[kHeaderSize]) >> 3;
  const size_t at = kHeaderSize + (5 + 4 * bits + 7) / 8 + 4;
  if (at > movie.size()) return std::nullopt;
  return at;
}

struct TagHeader {
  uint16_t code;
  size_t bodyAt;
  size_t end;
};

std::optional<TagHeader> ReadTag(const std::string& movie, size_t at) {
  if (at + 2 > movie.size()) return std::nullopt;
  const uint16_t word = U16(movie, at);
  TagHeader tag{static_cast<uint16_t>(word >> 6), at + 2, 0};
  size_t size = word & 0x3f;
  if (size == 0x3f) {
    if (at + 6 > movie.size()) return std::nullopt;
    size = U32(movie, at + 2);
    tag.bodyAt = at + 6;
  }
  if (size > movie.size() - tag.bodyAt) return std::nullopt;
  tag.end = tag.bodyAt + size;
  return tag;
}

// Where frame 1's first tag goes, or nothing for an ActionScript 3 movie (which runs no
// DoAction) or a file whose first tag cannot be read.
std::optional<size_t> InsertionPoint(const std::string& movie) {
  const std::optional<size_t> first = FirstTag(movie);
  if (!first) return std::nullopt;
  const std::optional<TagHeader> tag = ReadTag(movie, *first);
  if (!tag) return std::nullopt;
  if (tag->code != kFileAttributes) return first;
  if (tag->bodyAt < tag->end && (static_cast<uint8_t>(movie[tag->bodyAt]) & kActionScript3))
    return std::nullopt;
  return tag->end;
}

std::string LongTag(uint16_t code, const std::string& body) {
  std::string tag(6, '\0');
  const uint16_t word = static_cast<uint16_t>(code << 6 | 0x3f);
  tag[0] = static_cast<char>(word & 0xff);
  tag[1] = static_cast<char>(word >> 8);
  PutU32(tag, 2, static_cast<uint32_t>(body.size()));
  return tag + body;
}

std::string DoActionTag(const std::string& actions) { return LongTag(kDoAction, actions + '\0'); }

// A font tag's body with its new name when it is a device font named in `names`.
std::optional<std::string> RenamedFont(const std::string& body,
                                       const std::map<std::string, std::string>& names) {
  constexpr size_t kNameLengthAt = 4;  // after the id, the flags and the language
  if (body.size() < kNameLengthAt + 1) return std::nullopt;
  const size_t length = static_cast<uint8_t>(body[kNameLengthAt]);
  const size_t glyphsAt = kNameLengthAt + 1 + length;
  if (body.size() < glyphsAt + 2 || U16(body, glyphsAt) != 0) return std::nullopt;
  std::string name = body.substr(kNameLengthAt + 1, length);
  if (!name.empty() && name.back() == '\0') name.pop_back();
  const auto found = names.find(name);
  if (found == names.end() || found->second.size() > 255) return std::nullopt;
  return body.substr(0, kNameLengthAt) + static_cast<char>(found->second.size()) + found->second +
         body.substr(glyphsAt);
}

// Where frame 1 ends: its ShowFrame tag, from the tag at `at` on.
std::optional<size_t> FrameOneEnd(const std::string& movie, size_t at) {
  for (std::optional<TagHeader> tag; (tag = ReadTag(movie, at)); at = tag->end)
    if (tag->code == kShowFrame) return at;
  return std::nullopt;
}

}  // namespace

std::string WithFrameOneActions(const std::string& movie, const std::string& actions,
                                const std::string& lastActions) {
  std::optional<std::string> plain = Uncompressed(movie);
  if (!plain) return movie;
  const std::optional<size_t> at = InsertionPoint(*plain);
  if (!at) return movie;
  if (!lastActions.empty())
    if (const std::optional<size_t> end = FrameOneEnd(*plain, *at))
      plain->insert(*end, DoActionTag(lastActions));
  plain->insert(*at, DoActionTag(actions));
  PutU32(*plain, 4, static_cast<uint32_t>(plain->size()));
  return *plain;
}

std::string WithDeviceFontsRenamed(const std::string& movie,
                                   const std::map<std::string, std::string>& names) {
  const std::optional<std::string> plain = Uncompressed(movie);
  if (!plain) return movie;
  const std::optional<size_t> first = FirstTag(*plain);
  if (!first) return movie;
  std::string out = plain->substr(0, *first);
  bool renamed = false;
  size_t at = *first;
  for (std::optional<TagHeader> tag; (tag = ReadTag(*plain, at)); at = tag->end) {
    std::optional<std::string> body;
    if (tag->code == kDefineFont2 || tag->code == kDefineFont3)
      body = RenamedFont(plain->substr(tag->bodyAt, tag->end - tag->bodyAt), names);
    out += body ? LongTag(tag->code, *body) : plain->substr(at, tag->end - at);
    renamed = renamed || body;
  }
  if (!renamed) return movie;
  out += plain->substr(at);
  PutU32(out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

std::optional<uint32_t> StageColour(const std::string& movieStart) {
  const std::optional<std::string> plain = Uncompressed(movieStart);
  if (!plain) return std::nullopt;
  const std::optional<size_t> first = FirstTag(*plain);
  if (!first) return std::nullopt;
  for (std::optional<TagHeader> tag = ReadTag(*plain, *first); tag && tag->code != kShowFrame;
       tag = ReadTag(*plain, tag->end)) {
    if (tag->code == kSetBackgroundColor && tag->end - tag->bodyAt >= 3)
      return static_cast<uint32_t>(static_cast<uint8_t>((*plain)[tag->bodyAt]) << 16 |
                                   static_cast<uint8_t>((*plain)[tag->bodyAt + 1]) << 8 |
                                   static_cast<uint8_t>((*plain)[tag->bodyAt + 2]));
  }
  return std::nullopt;
}
