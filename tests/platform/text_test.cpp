#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
namespace {

struct DecodeCase {
  std::string_view bytes;
  char32_t rune;
  std::size_t width;
  bool valid;
};

void ExpectDecoded(const DecodedRune& d, const DecodeCase& c) {
  EXPECT_EQ(static_cast<uint32_t>(d.rune), static_cast<uint32_t>(c.rune));
  EXPECT_EQ(d.width, c.width);
  EXPECT_EQ(d.valid, c.valid);
}

TEST(DecodeRuneTest, AcceptsOnlyStrictUtf8) {
  const DecodeCase cases[] = {
      {"a", U'a', 1, true},
      {std::string_view("\0", 1), 0, 1, true},
      {"\x7f", 0x7F, 1, true},
      {"abc", U'a', 1, true},  // only the first rune is consumed
      {"\xc2\x80", 0x80, 2, true},
      {"\xc3\xa9z", 0xE9, 2, true},
      {"\xdf\xbf", 0x7FF, 2, true},
      {"\xe0\xa0\x80", 0x800, 3, true},
      {"\xed\x9f\xbf", 0xD7FF, 3, true},
      {"\xee\x80\x80", 0xE000, 3, true},
      {"\xef\xbf\xbd", 0xFFFD, 3, true},  // an encoded U+FFFD is a real rune
      {"\xef\xbf\xbf", 0xFFFF, 3, true},
      {"\xf0\x90\x80\x80", 0x10000, 4, true},
      {"\xf0\x9f\x98\x80", 0x1F600, 4, true},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
      // Lone continuation bytes and bytes that never start a sequence.
      {"\x80", 0xFFFD, 1, false},
      {"\xbf", 0xFFFD, 1, false},
      {"\xf5\x80\x80\x80", 0xFFFD, 1, false},
      {"\xfe", 0xFFFD, 1, false},
      {"\xff", 0xFFFD, 1, false},
      // Overlong forms.
      {"\xc0\x80", 0xFFFD, 1, false},
      {"\xc1\xbf", 0xFFFD, 1, false},
      {"\xe0\x80\xaf", 0xFFFD, 1, false},
      {"\xe0\x9f\xbf", 0xFFFD, 1, false},
      {"\xf0\x80\x80\xaf", 0xFFFD, 1, false},
      {"\xf0\x8f\xbf\xbf", 0xFFFD, 1, false},
      // Surrogates and values above U+10FFFF.
      {"\xed\xa0\x80", 0xFFFD, 1, false},
      {"\xed\xbf\xbf", 0xFFFD, 1, false},
      {"\xf4\x90\x80\x80", 0xFFFD, 1, false},
      // Truncated sequences and bad continuation bytes.
      {"\xc3", 0xFFFD, 1, false},
      {"\xc3(", 0xFFFD, 1, false},
      {"\xe2\x82", 0xFFFD, 1, false},
      {"\xe2\x82z", 0xFFFD, 1, false},
      {"\xe2(\xac", 0xFFFD, 1, false},
      {"\xf0\x9f\x98", 0xFFFD, 1, false},
      {"\xf0\x9f\x98\xc0", 0xFFFD, 1, false},
      {"\xc3\xc3\xa9", 0xFFFD, 1, false},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    ExpectDecoded(DecodeRune(c.bytes), c);
    // A view that cuts a valid sequence short is invalid, even though the
    // missing bytes follow it in memory.
    if (c.valid) {
      for (std::size_t n = 1; n < c.width; ++n) {
        const DecodedRune cut = DecodeRune(c.bytes.substr(0, n));
        EXPECT_FALSE(cut.valid) << n;
        EXPECT_EQ(cut.width, 1u) << n;
      }
    }
  }
}

TEST(DecodeLastRuneTest, TakesOnlyOneWholeValidTail) {
  const DecodeCase cases[] = {
      {"a", U'a', 1, true},
      {"abc", U'c', 1, true},
      {"a\xc3\xa9", 0xE9, 2, true},
      {"\xe2\x80\xa8", 0x2028, 3, true},
      {"x\xf0\x9f\x98\x80", 0x1F600, 4, true},
      {"\x80", 0xFFFD, 1, false},
      {"\xe2\x80", 0xFFFD, 1, false},              // cut short
      {"\xc3\xa9\x80", 0xFFFD, 1, false},          // a stray continuation after a rune
      {"\xf0\x9f\x98\x80\x80", 0xFFFD, 1, false},  // five bytes are no sequence
      {"\xc0\x80", 0xFFFD, 1, false},              // overlong
      {"\xed\xa0\x80", 0xFFFD, 1, false},          // surrogate
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    ExpectDecoded(DecodeLastRune(c.bytes), c);
  }
}

TEST(IsPrintTest, LettersMarksNumbersPunctuationSymbolsAndTheSpace) {
  struct Case {
    char32_t rune;
    bool print;
  };
  const Case cases[] = {
      // ASCII: printable from the space to the tilde only.
      {U' ', true},
      {U'a', true},
      {U'~', true},
      {U'0', true},
      {U'!', true},
      {0x00, false},
      {U'\t', false},
      {0x1F, false},
      {0x7F, false},
      // Latin-1: C1 controls, the no-break space (Zs) and the soft hyphen (Cf) are not.
      {0x80, false},
      {0x85, false},
      {0x9F, false},
      {0xA0, false},
      {0xA1, true},
      {0xAD, false},
      {0xBF, true},
      {0xC3, true},
      // Marks: Mn, Mc, Me, and variation selectors at the top of the range.
      {0x300, true},
      {0x903, true},
      {0x20DD, true},
      {0xE0100, true},
      {0xE01EF, true},
      // Letters, numbers and symbols of other scripts.
      {0x3A9, true},
      {0x5D0, true},
      {0x660, true},
      {0xE01, true},
      {0x4E2D, true},
      {0x2167, true},
      {0x20AC, true},
      {0x20000, true},
      {0x1F1E6, true},
      {0x1F3FB, true},
      {0x1F600, true},
      {0xFFFD, true},
      // Separators other than U+0020 (Zs, Zl, Zp).
      {0x1680, false},
      {0x2000, false},
      {0x202F, false},
      {0x3000, false},
      {0x2028, false},
      {0x2029, false},
      // Format characters (Cf).
      {0x61C, false},
      {0x200B, false},
      {0x2064, false},
      {0xFEFF, false},
      {0x1D173, false},
      {0xE0001, false},
      // Surrogates, private use, unassigned, noncharacters, beyond U+10FFFF.
      {0xD800, false},
      {0xDFFF, false},
      {0xE000, false},
      {0xF8FF, false},
      {0xF0000, false},
      {0x378, false},
      {0x2065, false},
      {0xE01F0, false},
      {0xFFFE, false},
      {0xFFFF, false},
      {0x10FFFF, false},
      {0x110000, false},
      {0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPrint(c.rune), c.print) << "U+" << std::hex << static_cast<uint32_t>(c.rune);
  }
}

TEST(IsSpaceTest, ExactlyTheUnicodeWhiteSpace) {
  const char32_t spaces[] = {U'\t',  U'\n',  U'\v',  U'\f',  U'\r',  U' ',   0x85,   0xA0,  0x1680,
                             0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t r : spaces) EXPECT_TRUE(IsSpace(r)) << std::hex << static_cast<uint32_t>(r);
  const char32_t others[] = {0,    0x08,   0x0E,   0x1C,   0x1F,   U'a',   0x7F,   0x84,   0x86,
                             0x9F, 0x180E, 0x1FFF, 0x200B, 0x2027, 0x202A, 0x2060, 0x3001, 0xFEFF};
  for (char32_t r : others) EXPECT_FALSE(IsSpace(r)) << std::hex << static_cast<uint32_t>(r);
}

TEST(TrimSpaceTest, StripsWhiteSpaceRunesOnly) {
  struct Case {
    std::string_view in;
    std::string_view right;
    std::string_view both;
  };
  const Case cases[] = {
      {"", "", ""},
      {"x", "x", "x"},
      {" \t\n\v\f\r", "", ""},
      {"  a b  ", "  a b", "a b"},
      {"line one \nline two \n\n", "line one \nline two", "line one \nline two"},
      {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x", "x"},                          // U+00A0
      {"\xe3\x80\x80x\xe2\x80\xa8\xe2\x80\x80", "\xe3\x80\x80x", "x"},  // U+3000, U+2028, U+2000
      {"x\xc2\x85", "x", "x"},                                          // U+0085 encoded
      {"x\x85", "x\x85", "x\x85"},  // a lone 0x85 byte is invalid
      {"\x85 x", "\x85 x", "\x85 x"},
      {"x\xa0 ", "x\xa0", "x\xa0"},
      {"x\xe2\x80\x8b", "x\xe2\x80\x8b", "x\xe2\x80\x8b"},              // U+200B is not white space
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

TEST(TrimAsciiSpaceTest, StripsBlankTabCrAndLfOnly) {
  struct Case {
    std::string_view in;
    std::string_view left;
    std::string_view both;
  };
  const Case cases[] = {
      {"", "", ""},
      {" \t\r\n", "", ""},
      {" \ta b\r\n", "a b\r\n", "a b"},
      {"\fx\v", "\fx\v", "\fx\v"},
      {"\xc2\xa0x ", "\xc2\xa0x ", "\xc2\xa0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(TrimLeftAsciiSpace(c.in), c.left);
    EXPECT_EQ(TrimAsciiSpace(c.in), c.both);
  }
}

}  // namespace
}  // namespace platform
