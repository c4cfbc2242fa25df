/*
 * Checks which code points IsSpace accepts and how TrimRightSpace and TrimSpace apply that set to
 * UTF-8 bytes. The first test probes single code points; the second runs both trims on the same
 * strings and compares the results byte for byte, including input that is not valid UTF-8.
 */
#include "cli/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {
namespace {

TEST(IsSpaceTest, ExactlyTheUnicodeWhiteSpace) {
  const char32_t spaces[] = {U'\t',   U'\n',   U'\v',   U'\f',   U'\r',   U' ',
                             0x85,    0xA0,    0x1680,  0x2000,  0x2005,  0x200A,
                             0x2028,  0x2029,  0x202F,  0x205F,  0x3000};
  for (char32_t r : spaces) EXPECT_TRUE(IsSpace(r)) << std::hex << static_cast<uint32_t>(r);
  // Several of these sit right beside an accepted value, such as 0x84 and 0x86 around 0x85 or
  // 0x200B after 0x200A, so a range one too wide fails.
  const char32_t others[] = {0,       0x08,    0x0E,    0x1C,    0x1F,    U'a',
                             0x7F,    0x84,    0x86,    0x9F,    0x180E,  0x1FFF,
                             0x200B,  0x2027,  0x202A,  0x2060,  0x3001,  0xFEFF};
  for (char32_t r : others) EXPECT_FALSE(IsSpace(r)) << std::hex << static_cast<uint32_t>(r);
}

TEST(TrimSpaceTest, StripsWhiteSpaceRunesOnly) {
  struct Case {
    std::string_view in;
    std::string_view right;
    std::string_view both;
  };
  // Trimming stops at a byte that does not end a whole white space sequence: in
  // "x\xe2\x80\x80\x80" the last 0x80 is stray, so the U+2000 before it stays too.
  const Case cases[] = {
      {"", "", ""},
      {"x", "x", "x"},
      {" \t\n\v\f\r", "", ""},
      {"  a b  ", "  a b", "a b"},
      {"line one \nline two \n\n", "line one \nline two", "line one \nline two"},
      {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x", "x"},                        // U+00A0
      {"\xe3\x80\x80x\xe2\x80\xa8\xe2\x80\x80", "\xe3\x80\x80x", "x"},  // U+3000, U+2028, U+2000
      {"x\xc2\x85", "x", "x"},                                        // U+0085 encoded
      {"x\x85", "x\x85", "x\x85"},                                    // a lone 0x85 byte is invalid
      {"\x85 x", "\x85 x", "\x85 x"},
      {"x\xa0 ", "x\xa0", "x\xa0"},
      {"x\xe2\x80\x8b", "x\xe2\x80\x8b", "x\xe2\x80\x8b"},             // U+200B is not white space
      {"x\xe2\x80\x80\x80", "x\xe2\x80\x80\x80", "x\xe2\x80\x80\x80"},  // U+2000 and a stray byte
      {"x\x80\x80 ", "x\x80\x80", "x\x80\x80"},
      {"\xe2\x80", "\xe2\x80", "\xe2\x80"},
      {"\xc3\xa9 ", "\xc3\xa9", "\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(TrimRightSpace(c.in), c.right);
    EXPECT_EQ(TrimSpace(c.in), c.both);
  }
}

}  // namespace
}  // namespace cli
