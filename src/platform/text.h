#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// ASCII-only character classes and case mapping: bytes outside ASCII are left
// alone, whatever the locale says, so names and messages never change with it.

constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
// The blanks within a line: space and tab.
constexpr bool IsAsciiBlank(char c) { return c == ' ' || c == '\t'; }
// The white space of text lines: blank, tab, CR and LF (not \f or \v).
constexpr bool IsAsciiSpace(char c) { return IsAsciiBlank(c) || c == '\r' || c == '\n'; }
// A letter, a digit or "_": what may stand in a shell or environment name.
constexpr bool IsAsciiWordChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }

constexpr char ToAsciiLower(char c) {
  return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToAsciiUpper(char c) {
  return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
// Text with each byte that is not IsAsciiWordChar replaced by "_".
std::string AsciiWordChars(std::string_view text);

// Text without the ASCII white space (IsAsciiSpace) at its start, or at both ends.
std::string_view TrimLeftAsciiSpace(std::string_view text);
std::string_view TrimAsciiSpace(std::string_view text);

// UTF-8.

struct DecodedRune {
  char32_t rune;      // U+FFFD when invalid
  std::size_t width;  // bytes consumed, 1 when invalid
  bool valid;
};

constexpr bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Decodes the UTF-8 sequence at the start of text (which must not be empty).
// Overlong forms, surrogates and values above U+10FFFF are invalid.
DecodedRune DecodeRune(std::string_view text);

// Decodes the UTF-8 sequence at the end of text (which must not be empty), as
// strictly as DecodeRune: a tail that is not one whole valid sequence counts as
// a single invalid byte.
DecodedRune DecodeLastRune(std::string_view text);

// Letters, marks, numbers, punctuation, symbols and the ASCII space.
bool IsPrint(char32_t r);

// Unicode White_Space: \t \n \v \f \r, space, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool IsSpace(char32_t r);

// Text without the Unicode white space at its end, or at both ends.
std::string_view TrimRightSpace(std::string_view text);
std::string_view TrimSpace(std::string_view text);

}  // namespace platform
