/*
 * Pins down which texts ParseBool and ParseInt accept, the value each one gives, and the exact
 * message for each one refused. Each test walks a table of texts through one parser: the accepting
 * tables compare the stored value, the refusing ones the whole message. A new spelling or a
 * reworded message therefore shows up as a failing row.
 */
#include "cli/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {
namespace {

// A word is accepted in lower case, in upper case or with a capital first letter, and in no other
// mix: "True" passes and "tRUE" fails. Nothing is trimmed, so "true " fails too.
TEST(ParseBoolTest, AcceptsTheFixedSpellingsOnly) {
  struct Case {
    std::string_view text;
    bool value;
  };
  const Case good[] = {
      {"1", true},    {"t", true},      {"T", true},      {"TRUE", true},
      {"true", true}, {"True", true},   {"0", false},     {"f", false},
      {"F", false},   {"FALSE", false}, {"false", false}, {"False", false},
  };
  for (const Case& c : good) {
    SCOPED_TRACE(std::string(c.text));
    // Starts as the opposite of the expected value, so a parser that reports success without
    // storing anything fails the check below.
    bool out = !c.value;
    EXPECT_FALSE(ParseBool(c.text, &out).failed());
    EXPECT_EQ(out, c.value);
  }
  const struct {
    std::string_view text;
    std::string_view message;
  } bad[] = {
      {"yes", R"(ParseBool: parsing "yes": invalid syntax)"},
      {"", R"(ParseBool: parsing "": invalid syntax)"},
      {"tRUE", R"(ParseBool: parsing "tRUE": invalid syntax)"},
      {"no", R"(ParseBool: parsing "no": invalid syntax)"},
      {"true ", R"(ParseBool: parsing "true ": invalid syntax)"},
      {"2", R"(ParseBool: parsing "2": invalid syntax)"},
      {"t\n", R"(ParseBool: parsing "t\n": invalid syntax)"},
  };
  // The message quotes the text with escapes: the newline in "t\n" appears as a backslash and an
  // n, which keeps the message on one line.
  for (const auto& c : bad) {
    bool out = false;
    const platform::Status s = ParseBool(c.text, &out);
    // Must stop the test here, because error() is read next and a success has no error to compare.
    ASSERT_TRUE(s.failed()) << c.text;
    EXPECT_EQ(s.error().message(), c.message);
  }
}

// The prefix picks the base and a bare leading zero means octal, so "010" is 1*8 + 0 = 8. An
// underscore may stand between digits or right after the prefix: "0x_1f" is 1*16 + 15 = 31. The
// lowest value has a magnitude one above INT64_MAX, so those digits are valid only with a minus
// sign.
TEST(ParseIntTest, ParsesEveryBaseWithUnderscores) {
  struct Case {
    std::string_view text;
    int64_t value;
  };
  const Case cases[] = {
      {"0", 0},
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"010", 8},
      {"0x1f", 31},
      {"0X1F", 31},
      {"-0x1f", -31},
      {"0b101", 5},
      {"0B101", 5},
      {"0o17", 15},
      {"0O17", 15},
      {"0_7", 7},
      {"0x_1f", 31},
      {"0b_1_0", 2},
      {"2_024", 2024},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"0x7fffffffffffffff", INT64_MAX},
      {"-0x8000000000000000", INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // No row expects 42, so a value that was never stored cannot pass for a result.
    int64_t out = 42;
    const platform::Status s = ParseInt(c.text, &out);
    EXPECT_FALSE(s.failed()) << s.error().message();
    EXPECT_EQ(out, c.value);
  }
}

// Syntax is judged over the whole text before range is. "0777777777777777777777778" is far too
// large, yet its last digit is not octal, so it is a syntax error. The range rows sit right at the
// limits: 0x8000000000000000 is one above INT64_MAX and -0x8000000000000001 one below INT64_MIN.
// 18446744073709551616 is 2^64, which would wrap to 0 in unsigned 64-bit arithmetic.
TEST(ParseIntTest, ReportsSyntaxAndRangeErrors) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"08", R"(ParseInt: parsing "08": invalid syntax)"},
      {"09", R"(ParseInt: parsing "09": invalid syntax)"},
      {"0b102", R"(ParseInt: parsing "0b102": invalid syntax)"},
      {"0o8", R"(ParseInt: parsing "0o8": invalid syntax)"},
      {"0x1g", R"(ParseInt: parsing "0x1g": invalid syntax)"},
      {"1__0", R"(ParseInt: parsing "1__0": invalid syntax)"},
      {"_1", R"(ParseInt: parsing "_1": invalid syntax)"},
      {"1_", R"(ParseInt: parsing "1_": invalid syntax)"},
      {"0x_", R"(ParseInt: parsing "0x_": invalid syntax)"},
      {"0x", R"(ParseInt: parsing "0x": invalid syntax)"},
      {"0b", R"(ParseInt: parsing "0b": invalid syntax)"},
      {"0o", R"(ParseInt: parsing "0o": invalid syntax)"},
      {"-", R"(ParseInt: parsing "-": invalid syntax)"},
      {"+", R"(ParseInt: parsing "+": invalid syntax)"},
      {"+-5", R"(ParseInt: parsing "+-5": invalid syntax)"},
      {"--5", R"(ParseInt: parsing "--5": invalid syntax)"},
      {"", R"(ParseInt: parsing "": invalid syntax)"},
      {" 1", R"(ParseInt: parsing " 1": invalid syntax)"},
      {"1 ", R"(ParseInt: parsing "1 ": invalid syntax)"},
      {"1.5", R"(ParseInt: parsing "1.5": invalid syntax)"},
      {"ten", R"(ParseInt: parsing "ten": invalid syntax)"},
      {"\t7\xff", R"(ParseInt: parsing "\t7\xff": invalid syntax)"},
      {"9223372036854775808", R"(ParseInt: parsing "9223372036854775808": value out of range)"},
      {"-9223372036854775809", R"(ParseInt: parsing "-9223372036854775809": value out of range)"},
      {"18446744073709551616", R"(ParseInt: parsing "18446744073709551616": value out of range)"},
      // A text that does not fit the form is a syntax error however large the
      // digits before the fault; only a well-formed text is out of range.
      {"99999999999999999999x", R"(ParseInt: parsing "99999999999999999999x": invalid syntax)"},
      {"99999999999999999999_", R"(ParseInt: parsing "99999999999999999999_": invalid syntax)"},
      {"9999999999999999999__9", R"(ParseInt: parsing "9999999999999999999__9": invalid syntax)"},
      {"0777777777777777777777778",
       R"(ParseInt: parsing "0777777777777777777777778": invalid syntax)"},
      {"0xffffffffffffffffffg", R"(ParseInt: parsing "0xffffffffffffffffffg": invalid syntax)"},
      {"-99999999999999999999 ", R"(ParseInt: parsing "-99999999999999999999 ": invalid syntax)"},
      {"9x", R"(ParseInt: parsing "9x": invalid syntax)"},
      {"9_999_999_999_999_999_999",
       R"(ParseInt: parsing "9_999_999_999_999_999_999": value out of range)"},
      {"0b1_0000000000000000000000000000000000000000000000000000000000000000",
       R"(ParseInt: parsing "0b1_0000000000000000000000000000000000000000000000000000000000000000": value out of range)"},
      {"0x8000000000000000", R"(ParseInt: parsing "0x8000000000000000": value out of range)"},
      {"-0x8000000000000001", R"(ParseInt: parsing "-0x8000000000000001": value out of range)"},
  };
  for (const Case& c : cases) {
    int64_t out = 0;
    const platform::Status s = ParseInt(c.text, &out);
    // The text is printed on failure because this loop has no SCOPED_TRACE to name the row.
    ASSERT_TRUE(s.failed()) << c.text;
    EXPECT_EQ(s.error().message(), c.message);
  }
}

}  // namespace
}  // namespace cli
