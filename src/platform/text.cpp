/*
 * Maps, classifies and trims text, either byte by byte for ASCII or by decoded UTF-8 code points.
 * The Unicode trims peel one code point at a time off an end, decode it and ask IsSpace; an
 * invalid sequence stops them, so broken bytes are kept. Trims return views into the caller's
 * text, which must outlive them.
 */
#include "platform/text.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Width 1 lets a caller step over a single bad byte and decode again after it.
constexpr DecodedRune kInvalid{U'\uFFFD', 1, false};

struct Range {
  char32_t first;
  char32_t last;
};

// Printable code points as sorted, disjoint, inclusive ranges (generated).
constexpr Range kPrint[] = {
#include "platform/print_ranges.inc"
};

// IsPrint's binary search relies on this order. Touching ranges fail too: one ending at 0x5A and
// the next starting at 0x5B should be a single range.
constexpr bool SortedAndDisjoint() {
  for (std::size_t i = 0; i < std::size(kPrint); ++i) {
    if (kPrint[i].first > kPrint[i].last) return false;
    if (i > 0 && kPrint[i - 1].last + 1 >= kPrint[i].first) return false;
  }
  return true;
}
static_assert(SortedAndDisjoint(), "ranges must be sorted, disjoint and not adjacent");

std::string MapAscii(std::string_view text, char (*map)(char)) {
  std::string out(text);
  for (char& c : out) c = map(c);
  return out;
}

}  // namespace

std::string AsciiLower(std::string_view text) { return MapAscii(text, ToAsciiLower); }
std::string AsciiUpper(std::string_view text) { return MapAscii(text, ToAsciiUpper); }
// Works on bytes, so a two-byte "é" becomes two underscores and the length stays the same.
std::string AsciiWordChars(std::string_view text) {
  return MapAscii(text, [](char c) { return IsAsciiWordChar(c) ? c : '_'; });
}

std::string_view TrimLeftAsciiSpace(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimAsciiSpace(std::string_view text) {
  text = TrimLeftAsciiSpace(text);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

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
    // E0 9F BF would spell U+07FF, which fits in two bytes; ED A0 80 would spell U+D800, the first
    // surrogate.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    width = 4;
    r = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Here fall stray continuation bytes, C0 and C1, which could only begin overlong forms, and F5
    // to FF.
    return kInvalid;
  }
  // Must come before byte(1) is read: a sequence cut off by the end of text is invalid.
  if (text.size() < width) return kInvalid;
  const unsigned char b1 = byte(1);
  if (b1 < lo || b1 > hi) return kInvalid;
  // Each further byte adds six bits: for E2 82 AC, r goes from 0x2 to 0x82 to 0x20AC.
  r = (r << 6) | (b1 & 0x3F);
  for (std::size_t i = 2; i < width; ++i) {
    if (!IsUtf8Continuation(text[i])) return kInvalid;
    r = (r << 6) | (byte(i) & 0x3F);
  }
  return {r, width, true};
}

DecodedRune DecodeLastRune(std::string_view text) {
  const std::size_t end = text.size();
  // No sequence is longer than four bytes, so the walk back is bounded even in a long run of
  // continuation bytes.
  const std::size_t limit = end >= 4 ? end - 4 : 0;
  std::size_t start = end - 1;
  while (start > limit && IsUtf8Continuation(text[start])) --start;
  const DecodedRune d = DecodeRune(text.substr(start));
  // The sequence must reach exactly to the end. For the bytes 41 80 the walk stops at 41, whose
  // width 1 falls short of 2, so the stray 80 is reported as invalid.
  if (!d.valid || start + d.width != end) return kInvalid;
  return d;
}

bool IsPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  // The first range whose last code point is not below r is the only candidate.
  const Range* it = std::lower_bound(std::begin(kPrint), std::end(kPrint), r,
                                     [](const Range& g, char32_t c) { return g.last < c; });
  // A code point in a gap lands on the next range, whose first is above it; one past the last
  // range finds none.
  return it != std::end(kPrint) && it->first <= r;
}

bool IsSpace(char32_t r) {
  // Most text is ASCII: no table walk for it.
  if (r < 0x80) return r == U' ' || (r >= U'\t' && r <= U'\r');
  constexpr char32_t kSpaces[] = {U'\t',     U'\n',     U'\v',     U'\f',     U'\r',
                                  U' ',      U'\u0085', U'\u00A0', U'\u1680', U'\u2028',
                                  U'\u2029', U'\u202F', U'\u205F', U'\u3000'};
  return (r >= U'\u2000' && r <= U'\u200A') ||
         std::find(std::begin(kSpaces), std::end(kSpaces), r) != std::end(kSpaces);
}

std::string_view TrimRightSpace(std::string_view text) {
  while (!text.empty()) {
    // A line most often ends in ASCII that is not white space: done without decoding.
    if (static_cast<unsigned char>(text.back()) < 0x80 && !IsSpace(text.back())) break;
    const DecodedRune d = DecodeLastRune(text);
    if (!d.valid || !IsSpace(d.rune)) break;
    text.remove_suffix(d.width);
  }
  return text;
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty()) {
    // The byte test comes first so that IsSpace only gets a char below 0x80, never a negative one
    // widened to a huge code point.
    if (static_cast<unsigned char>(text[0]) < 0x80 && !IsSpace(text[0])) break;
    const DecodedRune d = DecodeRune(text);
    if (!d.valid || !IsSpace(d.rune)) break;
    text.remove_prefix(d.width);
  }
  return TrimRightSpace(text);
}

}  // namespace platform
