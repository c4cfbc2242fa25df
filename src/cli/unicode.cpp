#include "cli/unicode.h"

namespace cli {

namespace unicode_tables {
// Defined in the generated unicode_tables.cpp.
bool InPrintRanges(char32_t r);
}  // namespace unicode_tables

namespace {

constexpr DecodedRune kInvalid{U'\uFFFD', 1, false};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The last rune of text (which must not be empty), decoded with the same
// strictness as DecodeRune: a tail that is not one whole valid sequence
// counts as a single invalid byte.
DecodedRune DecodeLastRune(std::string_view text) {
  std::size_t end = text.size();
  std::size_t start = end - 1;
  std::size_t limit = end >= 4 ? end - 4 : 0;
  while (start > limit && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
  DecodedRune d = DecodeRune(text.substr(start));
  if (!d.valid || start + d.width != end) return kInvalid;
  return d;
}

}  // namespace

DecodedRune DecodeRune(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};

  // Each lead byte fixes the length and the allowed range of the second byte;
  // the narrowed ranges exclude overlong forms, surrogates and values past U+10FFFF.
  std::size_t width;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t r;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    width = 2;
    r = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    width = 3;
    r = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    width = 4;
    r = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kInvalid;
  }
  if (text.size() < width) return kInvalid;
  const unsigned char b1 = byte(1);
  if (b1 < lo || b1 > hi) return kInvalid;
  r = (r << 6) | (b1 & 0x3F);
  for (std::size_t i = 2; i < width; ++i) {
    if (!IsContinuation(byte(i))) return kInvalid;
    r = (r << 6) | (byte(i) & 0x3F);
  }
  return {r, width, true};
}

bool IsPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return unicode_tables::InPrintRanges(r);
}

bool IsSpace(char32_t r) {
  switch (r) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case U'\u0085':
    case U'\u00A0':
    case U'\u1680':
    case U'\u2028':
    case U'\u2029':
    case U'\u202F':
    case U'\u205F':
    case U'\u3000':
      return true;
    default:
      return r >= U'\u2000' && r <= U'\u200A';
  }
}

std::string_view TrimRightSpace(std::string_view text) {
  while (!text.empty()) {
    const DecodedRune d = DecodeLastRune(text);
    if (!d.valid || !IsSpace(d.rune)) break;
    text.remove_suffix(d.width);
  }
  return text;
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    if (!d.valid || !IsSpace(d.rune)) break;
    text.remove_prefix(d.width);
  }
  return TrimRightSpace(text);
}

}  // namespace cli
