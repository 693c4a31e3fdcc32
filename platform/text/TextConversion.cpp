/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Each direction decodes a code point,
 * checks it and appends it in the other encoding. Input that does not decode becomes "?" and the
 * conversion goes on, so neither direction fails on malformed text.
 */
#include <cstdint>

#include "platform/text/AnsiString.h"

namespace {

void AppendUtf8(AnsiString& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: its upper bits give 0xC0 | 3 and its low six bits 0x80 | 0x29.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(WideString& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The offset leaves 20 bits, ten for each surrogate: U+1F600 gives 0xF600, which splits into
    // 0x3D and 0x200, so D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not a valid one.
size_t DecodeUtf8(const AnsiString& s, size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t length;
  // The smallest value that needs this length; anything below it is an overlong form, such as C0
  // 80 for zero.
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, min = 0x80, c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, min = 0x800, c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, c = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  const bool overlong = c < min;
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  // Surrogates are refused because they are no characters by themselves, and 0x10FFFF is the last
  // code point.
  if (overlong || surrogate || c > 0x10FFFF) return 0;
  return length;
}

}  // namespace

AnsiString WideToAnsi(const WideString& wide) {
  AnsiString out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size() && wide[i] != 0; ++i) {
    const char16_t u = wide[i];
    if (IsHighSurrogate(u) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
      // Undoes the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step of i skips the low half.
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(wide[i + 1]) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      out += '?';
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

WideString AnsiToWide(const AnsiString& ansi) {
  WideString out;
  out.reserve(ansi.size());
  // Zero bytes do not end the text here, unlike in WideToAnsi; they are carried over.
  for (size_t i = 0; i < ansi.size();) {
    char32_t c = 0;
    const size_t length = DecodeUtf8(ansi, i, c);
    if (length == 0) {
      out += u'?';
      // Moves on by a single byte, so decoding can pick up at the next valid sequence; a lone E2
      // 82 at the end gives two "?".
      ++i;
    } else {
      AppendUtf16(out, c);
      i += length;
    }
  }
  return out;
}
