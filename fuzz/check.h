// Shared by the fuzz targets: a property check that stops the run with the
// failing input's story, and reference helpers written independently of the
// code under test, so that a fault there cannot hide in both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzcheck {

// Prints text with every byte outside printable ASCII as \xNN, for reports.
inline std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* what,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n%s\n", file, line, what, detail.c_str());
  std::abort();
}

}  // namespace fuzzcheck

// CHECK(condition, detail): detail is a std::string expression, built only on failure.
#define CHECK(cond, detail)                                            \
  do {                                                                 \
    if (!(cond)) fuzzcheck::Fail(__FILE__, __LINE__, #cond, (detail)); \
  } while (0)

#include "support/unquote.h"

namespace fuzzcheck {

using testsupport::AppendUtf8;
using testsupport::ForEachRune;
using testsupport::IsValidUtf8;
using testsupport::Unquote;
using testsupport::UnquoteBody;

// The first letter of a non-empty text as the front end counts letters: a
// whole UTF-8 character, or a single byte when no valid character starts there.
inline std::string_view FirstLetter(std::string_view s) {
  for (std::size_t n = 1; n <= 4 && n <= s.size(); ++n) {
    if (IsValidUtf8(s.substr(0, n))) return s.substr(0, n);
  }
  return s.substr(0, 1);
}

}  // namespace fuzzcheck
