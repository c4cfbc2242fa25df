#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct DecodedRune {
  char32_t rune;      // U+FFFD when invalid
  std::size_t width;  // bytes consumed, 1 when invalid
  bool valid;
};

// Decodes the UTF-8 sequence at the start of text (which must not be empty).
// Overlong forms, surrogates and values above U+10FFFF are invalid.
DecodedRune DecodeRune(std::string_view text);

// Decodes the UTF-8 sequence at the end of text (which must not be empty), as
// strictly as DecodeRune: a tail that is not one whole valid sequence counts as
// a single invalid byte.
DecodedRune DecodeLastRune(std::string_view text);

// Letters, marks, numbers, punctuation, symbols and the ASCII space.
bool IsPrint(char32_t r);

}  // namespace platform
