/*
 * Checks when a text can be written between backquotes, and how a list of texts is printed with
 * that choice made for each item.
 */
#include "cli/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

using namespace std::string_literals;

TEST(CanBackquoteTest, RejectsWhatBackquotesCannotHold) {
  struct Case {
    std::string in;
    bool ok;
  };
  // "\0"s needs the string suffix: a plain literal would end at the NUL and become the empty text,
  // which is accepted. EF BF BD is a genuine U+FFFD and must be told apart from the replacement
  // for a bad byte. ED A0 80 encodes a surrogate and is invalid.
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
      {"\xef\xbb\xbf" "bom", false},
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
  // One item that needs double quotes does not change its neighbours, as the "line\nbreak" row
  // shows.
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

}  // namespace
}  // namespace cli
