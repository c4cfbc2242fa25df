/*
 * Checks how text is quoted for messages. Tables give exact output for Quote with double and
 * single quotes, for CanBackquote and for the two list printers. A randomized test then feeds
 * mixed bytes and runes through Quote, walks the result with DecodeRune to see that it is valid
 * and printable, and turns it back with Unquote. Lists build on the same forms: QuoteList uses
 * backquotes where an item allows it and double quotes otherwise.
 */
#include "platform/quote.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "support/unquote.h"

namespace platform {
namespace {

using namespace std::string_literals;

TEST(QuoteTest, EscapesWhatCannotBePrinted) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"it's `x`", R"("it's `x`")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"\0\x01\x1f"s, R"("\x00\x01\x1f")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {"\x7f", R"("\x7f")"},
      // Invalid bytes: lone continuation, overlong, surrogate, truncated, above U+10FFFF.
      {"\x80", R"("\x80")"},
      {"a\xffz", R"("a\xffz")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"\xe2\x82", R"("\xe2\x82")"},
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
      {"\xc3", R"("\xc3")"},
      // Printable runes of other scripts, marks and emoji stay as they are.
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"e\xcc\x81", "\"e\xcc\x81\""},                                                // e + U+0301
      {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\""},  // Hebrew
      {"\xe4\xb8\xad\xe6\x96\x87", "\"\xe4\xb8\xad\xe6\x96\x87\""},                  // CJK
      {"\xf0\x9f\x8e\x84", "\"\xf0\x9f\x8e\x84\""},                                  // U+1F384
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},  // an encoded U+FFFD
      // Runes that are valid but not printable.
      {"\xc2\x80", R"("\u0080")"},
      {"\xc2\x85", R"("\u0085")"},
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xc2\xad", R"("\u00ad")"},
      {"\xcd\xb8", R"("\u0378")"},  // unassigned
      {"\xe2\x80\x8b", R"("\u200b")"},
      {"\xe2\x80\xa8", R"("\u2028")"},
      {"\xee\x80\x80", R"("\ue000")"},
      {"\xef\xbb\xbf", R"("\ufeff")"},
      {"\xef\xbf\xbf", R"("\uffff")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quote(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(QuoteTest, QuotesALetterInSingleQuotes) {
  struct Case {
    std::string letter;
    std::string out;
  };
  // Only the quote character in use is escaped: the single quote gets a backslash here while the
  // double quote stays bare, the reverse of the table above.
  const Case cases[] = {
      {"x", "'x'"},
      {" ", "' '"},
      {"'", R"('\'')"},
      {"\"", "'\"'"},
      {"\\", R"('\\')"},
      {"\0"s, R"('\x00')"},
      {"\t", R"('\t')"},
      {"\n", R"('\n')"},
      {"\x1b", R"('\x1b')"},
      {"\x7f", R"('\x7f')"},
      // A letter is a whole character, or one byte that is not valid UTF-8.
      {"\xc3\xa9", "'\xc3\xa9'"},
      {"\xf0\x9f\x8e\x84", "'\xf0\x9f\x8e\x84'"},
      {"\xc2\x85", R"('\u0085')"},
      {"\xc2\xa0", R"('\u00a0')"},
      {"\xff", R"('\xff')"},
      {"\xc3", R"('\xc3')"},
      {"\x80", R"('\x80')"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Quote(c.letter, '\''), c.out) << testing::PrintToString(c.letter);
}

using testsupport::AppendUtf8;
using testsupport::Unquote;

// Joins 0 to 23 pieces: about a quarter are arbitrary bytes, a quarter come from the table and
// half are encoded runes. Invalid sequences therefore turn up next to valid ones, and neighbouring
// bytes may even join into a valid rune.
std::string RandomText(std::mt19937& gen) {
  static const unsigned char kBytes[] = {'a',  ' ',  '"',  '\\', '\'', '`',  '\t', '\n', 0x00,
                                         0x1b, 0x7f, 0x80, 0x85, 0xbf, 0xc0, 0xc2, 0xc3, 0xe0,
                                         0xe2, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
  std::string s;
  const uint32_t length = gen() % 24;
  for (uint32_t n = 0; n < length; ++n) {
    const uint32_t pick = gen();
    switch (pick % 4) {
      case 0:
        s += static_cast<char>(gen() & 0xFF);
        break;
      case 1:
        // Shifts out the low bits, as the lowest two have already chosen the case.
        s += static_cast<char>(kBytes[(pick >> 8) % std::size(kBytes)]);
        break;
      default: {
        // Bit 8 of pick chooses between the whole Unicode range and runes below U+3000, which
        // would otherwise be rare.
        uint32_t r = gen() % (pick & 0x100 ? 0x110000 : 0x3000);
        // Surrogates have no valid UTF-8 form, so they are swapped for U+FFFD before encoding.
        if (r >= 0xD800 && r <= 0xDFFF) r = 0xFFFD;
        AppendUtf8(s, r);
        break;
      }
    }
  }
  return s;
}

TEST(QuoteTest, OutputIsPrintableUtf8AndRoundTrips) {
  // A fixed seed gives the same 5000 texts on each run, so a failure can be repeated.
  std::mt19937 gen(20241201);
  for (int n = 0; n < 5000; ++n) {
    const std::string text = RandomText(gen);
    const std::string quoted = Quote(text);
    SCOPED_TRACE(testing::PrintToString(text) + " -> " + testing::PrintToString(quoted));
    for (std::string_view rest = quoted; !rest.empty();) {
      const DecodedRune d = DecodeRune(rest);
      // Checked before the width is used to step on, so the walk stops at the first invalid byte.
      ASSERT_TRUE(d.valid);
      ASSERT_TRUE(IsPrint(d.rune));
      rest.remove_prefix(d.width);
    }
    const std::optional<std::string> back = Unquote(quoted);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(*back, text);
  }
}

TEST(CanBackquoteTest, RejectsWhatBackquotesCannotHold) {
  struct Case {
    std::string in;
    bool ok;
  };
  // Between backquotes nothing can be escaped, so a backquote, invalid UTF-8, the byte order mark
  // and control characters other than tab rule the form out. Unprintable runes of several bytes
  // are still allowed. The literal before "bom" is split because the b would otherwise be read as
  // another hex digit.
  const Case cases[] = {
      {"", true},
      {"bogus", true},
      {"tab\there", true},
      {"quotes \" ' \\ fine", true},
      {"caf\xc3\xa9 \xf0\x9f\x8e\x84", true},
      {"\xc2\x85\xe2\x80\xa8\xee\x80\x80", true},  // valid multi-byte runes, even non-printable
      {"\xef\xbf\xbd", true},
      {"a`b", false},
      {"\n", false},
      {"\r", false},
      {"\0"s, false},
      {"\x1f", false},
      {"\x7f", false},
      {"\xef\xbb\xbf"
       "bom",
       false},
      {"\xff", false},
      {"ok\x80", false},
      {"\xed\xa0\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanBackquote(c.in), c.ok) << testing::PrintToString(c.in);
}

TEST(QuoteListTest, BackquotesItemsWhenPossible) {
  struct Case {
    std::vector<std::string> items;
    std::string out;
  };
  // Each item is judged on its own, so one list may mix both forms: only "line\nbreak" falls back
  // to double quotes among its neighbours.
  const Case cases[] = {
      {{}, "[]"},
      {{"bogus"}, "[`bogus`]"},
      {{"bogus", "extra"}, "[`bogus` `extra`]"},
      {{""}, "[``]"},
      {{"", ""}, "[`` ``]"},
      {{"a`b"}, R"(["a`b"])"},
      {{"ok", "line\nbreak", "with space"}, R"([`ok` "line\nbreak" `with space`])"},
      {{"\xff"}, R"(["\xff"])"},
      {{"\"quoted\""}, "[`\"quoted\"`]"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteList(c.items), c.out);
}

TEST(PlainListTest, PrintsItemsAsTheyAre) {
  EXPECT_EQ(PlainList({}), "[]");
  // The empty item shows only as two spaces in a row, and "a b" looks like two items: this form
  // can't be split back into its parts.
  EXPECT_EQ(PlainList({"a b", "", "x`\n"}), "[a b  x`\n]");
}

}  // namespace
}  // namespace platform
