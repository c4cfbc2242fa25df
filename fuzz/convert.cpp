// Option value conversions against references of their own: the integer
// grammar (sign, base prefixes, underscores) checked digit by digit, values
// taken from strtoull, and decimal inputs compared with strtoll outright.
//
// Input: the text to convert.
#include "cli/convert.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.h"
#include "platform/quote.h"

namespace {

using fuzzcheck::Escape;

enum class Kind { Ok, Syntax, Range };

struct Expected {
  Kind kind;
  int64_t value;
};

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The digits (underscores dropped) as strtoull reads them; out of range for
// the unsigned 64-bit type when it says so.
bool Unsigned(const std::string& digits, int base, uint64_t& out) {
  if (digits.empty()) {
    out = 0;
    return true;
  }
  errno = 0;
  char* end = nullptr;
  out = std::strtoull(digits.c_str(), &end, base);
  CHECK(end == digits.c_str() + digits.size(), "strtoull stopped early on " + digits);
  return errno != ERANGE;
}

// Reference for ParseInt. Any text that does not fit the form (a character
// that is not a digit of the base, a misplaced underscore) is a syntax error,
// whatever the digits before it; only a well-formed text can be out of range.
Expected Reference(std::string_view text) {
  if (text.empty()) return {Kind::Syntax, 0};
  std::string_view s = text;
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
  if (s.empty()) return {Kind::Syntax, 0};
  int base = 10;
  bool prefixed = false;  // an "0x"-style prefix, after which "_" may stand
  if (s[0] == '0') {
    const char p = s.size() >= 3 ? static_cast<char>(s[1] | 0x20) : '\0';
    if (p == 'x' || p == 'o' || p == 'b') {
      base = p == 'x' ? 16 : p == 'o' ? 8 : 2;
      s.remove_prefix(2);
      prefixed = true;
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }
  std::string digits;
  bool underscores = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      underscores = true;
      continue;
    }
    if (DigitValue(s[i]) >= base) return {Kind::Syntax, 0};
    digits += s[i];
  }
  if (underscores) {
    // Each "_" needs a digit (or the base prefix, or the leading 0 of an
    // octal number) right before it and a digit right after it.
    std::string_view u = text;
    if (u[0] == '+' || u[0] == '-') u.remove_prefix(1);
    const std::size_t first = prefixed ? 2 : 0;
    for (std::size_t i = first; i < u.size(); ++i) {
      if (u[i] != '_') continue;
      const bool after_prefix = prefixed && i == first;
      if (!after_prefix && (i == 0 || u[i - 1] == '_')) return {Kind::Syntax, 0};
      if (i + 1 == u.size() || u[i + 1] == '_') return {Kind::Syntax, 0};
    }
  }
  uint64_t magnitude;
  if (!Unsigned(digits, base, magnitude)) return {Kind::Range, 0};
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  if (negative ? magnitude > kLimit : magnitude >= kLimit) return {Kind::Range, 0};
  const int64_t value = negative
                            ? (magnitude == kLimit ? INT64_MIN : -static_cast<int64_t>(magnitude))
                            : static_cast<int64_t>(magnitude);
  return {Kind::Ok, value};
}

// Plain decimal without leading zeros: what strtoll and ParseInt read alike.
bool IsPlainDecimal(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.empty() || (s[0] == '0' && s.size() > 1)) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string Reason(std::string_view func, std::string_view text, std::string_view why) {
  return std::string(func) + ": parsing " + platform::Quote(text) + ": " + std::string(why);
}

void CheckInt(std::string_view text) {
  int64_t got = 12345;
  const platform::Status st = cli::ParseInt(text, &got);
  const Expected want = Reference(text);
  const std::string story = "ParseInt(" + Escape(text) +
                            ") = " + (st.failed() ? st.error().message() : std::to_string(got)) +
                            ", reference kind " + std::to_string(static_cast<int>(want.kind)) +
                            " value " + std::to_string(want.value);
  switch (want.kind) {
    case Kind::Ok:
      CHECK(st.ok() && got == want.value, story);
      break;
    case Kind::Syntax:
      CHECK(st.failed() && st.error().message() == Reason("ParseInt", text, "invalid syntax"),
            story);
      CHECK(got == 12345, story + ": failed conversion changed the value");
      break;
    case Kind::Range:
      CHECK(st.failed() && st.error().message() == Reason("ParseInt", text, "value out of range"),
            story);
      CHECK(got == 12345, story + ": failed conversion changed the value");
      break;
  }
  if (IsPlainDecimal(text)) {
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const long long ref = std::strtoll(copy.c_str(), &end, 10);
    const bool range = errno == ERANGE;
    CHECK(end == copy.c_str() + copy.size(), story);
    CHECK(range ? st.failed() &&
                      st.error().message() == Reason("ParseInt", text, "value out of range")
                : st.ok() && got == ref,
          story + "; strtoll gives " + std::to_string(ref) + (range ? " (out of range)" : ""));
  }
  if (st.ok()) {
    // What was read prints back in decimal and reads again to the same value.
    int64_t again = 0;
    CHECK(cli::ParseInt(std::to_string(got), &again).ok() && again == got, story);
  }
}

void CheckBool(std::string_view text) {
  bool got = false;
  const platform::Status st = cli::ParseBool(text, &got);
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  int want = -1;
  for (auto t : kTrue) want = text == t ? 1 : want;
  for (auto f : kFalse) want = text == f ? 0 : want;
  const std::string story = "ParseBool(" + Escape(text) + ")";
  if (want < 0) {
    CHECK(st.failed() && st.error().message() == Reason("ParseBool", text, "invalid syntax"),
          story);
  } else {
    CHECK(st.ok() && got == (want == 1), story);
  }
}

// Every int64 written in each base the grammar knows reads back to itself.
void CheckWritten(int64_t v) {
  const uint64_t magnitude =
      v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const std::string sign = v < 0 ? "-" : "";
  char buf[80];
  std::string forms[4];
  std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(magnitude));
  forms[0] = sign + buf;
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(magnitude));
  forms[1] = sign + buf;
  std::snprintf(buf, sizeof buf, "0%llo", static_cast<unsigned long long>(magnitude));
  forms[2] = sign + buf;
  std::string binary;
  for (uint64_t m = magnitude; m; m >>= 1)
    binary.insert(binary.begin(), static_cast<char>('0' + (m & 1)));
  forms[3] = sign + "0b" + (binary.empty() ? "0" : binary);
  for (const std::string& f : forms) {
    int64_t got = 0;
    const platform::Status st = cli::ParseInt(f, &got);
    CHECK(st.ok() && got == v,
          "ParseInt(" + f + ") = " + (st.failed() ? st.error().message() : std::to_string(got)) +
              ", wrote " + std::to_string(v));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckInt(text);
  CheckBool(text);
  if (size >= 8) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | data[i];
    CheckWritten(static_cast<int64_t>(bits));
  }
  return 0;
}
