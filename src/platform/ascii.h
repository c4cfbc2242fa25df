#pragma once

#include <string>
#include <string_view>

namespace platform {

// ASCII-only character classes and case mapping: bytes outside ASCII are left
// alone, whatever the locale says, so names and messages never change with it.

constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
// The white space of text lines: blank, tab, CR and LF (not \f or \v).
constexpr bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A letter, a digit or "_": what may stand in a shell or environment name.
constexpr bool IsAsciiWordChar(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
}

constexpr char ToAsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToAsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToAsciiLower(c);
  return out;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToAsciiUpper(c);
  return out;
}

}  // namespace platform
