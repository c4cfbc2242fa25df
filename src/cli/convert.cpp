#include "cli/convert.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/quote.h"
#include "platform/text.h"

namespace cli {
namespace {

using platform::Quote;
using platform::ToAsciiLower;

platform::Error Reason(std::string_view func, std::string_view text, std::string_view why) {
  return platform::Error(std::string(func) + ": parsing " + Quote(text) + ": " + std::string(why));
}

// Underscores may stand only between digits, or between a base prefix and a digit.
bool UnderscoresOk(std::string_view s) {
  char saw = '^';  // ^ start, 0 digit or prefix, _ underscore, ! other
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (ToAsciiLower(s[1]) == 'b' || ToAsciiLower(s[1]) == 'o' || ToAsciiLower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = ToAsciiLower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && ToAsciiLower(c) >= 'a' && ToAsciiLower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

enum class UintResult { Ok, Syntax, Range };

// Parses the unsigned part. The form is checked first: a stray character
// makes the text "invalid syntax" however many digits stand before it, and
// only a text of the right form can be out of range.
UintResult ParseUnsigned(std::string_view s, uint64_t& out) {
  if (s.empty()) return UintResult::Syntax;
  const std::string_view whole = s;
  unsigned base = 10;
  if (s[0] == '0') {
    // A lone leading 0 means octal too; a prefix needs a digit after it.
    const char prefix = s.size() >= 3 ? ToAsciiLower(s[1]) : '\0';
    base = prefix == 'b' ? 2 : prefix == 'x' ? 16 : 8;
    s.remove_prefix(prefix == 'b' || prefix == 'o' || prefix == 'x' ? 2 : 1);
  }
  if (s.find('_') != std::string_view::npos && !UnderscoresOk(whole)) return UintResult::Syntax;
  uint64_t n = 0;
  bool overflow = false;
  for (char c : s) {
    unsigned d;
    if (c == '_') continue;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (ToAsciiLower(c) >= 'a' && ToAsciiLower(c) <= 'z') {
      d = static_cast<unsigned>(ToAsciiLower(c) - 'a' + 10);
    } else {
      return UintResult::Syntax;
    }
    if (d >= base) return UintResult::Syntax;
    if (overflow || n > (UINT64_MAX - d) / base) {
      overflow = true;
      continue;
    }
    n = n * base + d;
  }
  if (overflow) return UintResult::Range;
  out = n;
  return UintResult::Ok;
}

}  // namespace

platform::Status ParseBool(std::string_view text, bool* out) {
  // The first six words are true, the other six false.
  constexpr std::string_view kWords[] = {"1", "t", "T", "TRUE",  "true",  "True",
                                         "0", "f", "F", "FALSE", "false", "False"};
  const std::string_view* word = std::find(std::begin(kWords), std::end(kWords), text);
  if (word == std::end(kWords)) return Reason("ParseBool", text, "invalid syntax");
  *out = word < kWords + 6;
  return {};
}

platform::Status ParseInt(std::string_view text, int64_t* out) {
  constexpr std::string_view kFunc = "ParseInt";
  if (text.empty()) return Reason(kFunc, text, "invalid syntax");
  std::string_view s = text;
  bool negative = false;
  if (s[0] == '+') {
    s.remove_prefix(1);
  } else if (s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  UintResult r = ParseUnsigned(s, magnitude);
  if (r == UintResult::Syntax) return Reason(kFunc, text, "invalid syntax");
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  if (r == UintResult::Range || (!negative && magnitude >= kLimit) ||
      (negative && magnitude > kLimit)) {
    return Reason(kFunc, text, "value out of range");
  }
  *out = negative ? static_cast<int64_t>(~magnitude + 1) : static_cast<int64_t>(magnitude);
  return {};
}

}  // namespace cli
