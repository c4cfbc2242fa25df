/*
 * Trims white space from either end of UTF-8 text by decoding one rune at a time and narrowing the
 * view, so the result still points into the caller's text. An invalid sequence stops the trimming
 * and stays in the result.
 */
#include "cli/unicode.h"

#include "platform/utf8.h"

namespace cli {

using platform::DecodedRune;
using platform::DecodeLastRune;
using platform::DecodeRune;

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
  // Text of white space alone is already empty here.
  return TrimRightSpace(text);
}

}  // namespace cli
