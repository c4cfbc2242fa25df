// Odd command lines: each gets its exact message, quoted as a user would see it,
// without a crash or a hang.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace {

using testsupport::Yulegrab;

struct Case {
  std::vector<std::string> args;
  int exit_code;
  // Expected first line of stderr, or of stdout when exit_code is 0.
  std::string err_first_line;
};

// Without a line feed, find gives npos and substr returns the whole string.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(BadInputTest, EachOddWordGetsItsExactMessage) {
  // The kernel caps one argument at 128 KiB; stay just below it.
  const std::string mib(100 * 1024, 'x');
  const Case cases[] = {
      {{"\xff\xfe"}, 1, "Error: unknown command \"\\xff\\xfe\" for \"yulegrab\""},
      {{"a\tb\x01"}, 1, "Error: unknown command \"a\\tb\\x01\" for \"yulegrab\""},
      {{"caf\xc3\xa9"}, 1, "Error: unknown command \"caf\xc3\xa9\" for \"yulegrab\""},
      {{"\xe2\x80\xa8"}, 1, "Error: unknown command \"\\u2028\" for \"yulegrab\""},
      {{"\"quoted\\"}, 1, "Error: unknown command \"\\\"quoted\\\\\" for \"yulegrab\""},
      {{"getinput", "-d", "\xff"},
       1,
       "Error: invalid argument \"\\xff\" for \"-d, --day\" flag: ParseInt: parsing \"\\xff\": "
       "invalid syntax"},
      {{"getinput", "--\xff"}, 1, "Error: unknown flag: --\xff"},
      {{"getinput", "-\x01"}, 1, "Error: unknown shorthand flag: '\\x01' in -\x01"},
      {{"getinput", "-'"}, 1, "Error: unknown shorthand flag: '\\'' in -'"},
      {{"", "", ""}, 0, "yulegrab is an Advent of Code Utility that will do it's best to help you"},
      {{mib}, 1, "Error: unknown command \"" + mib + "\" for \"yulegrab\""},
      {{"getinput", "--" + mib}, 1, "Error: unknown flag: --" + mib},
  };
  for (const Case& c : cases) {
    auto r = Yulegrab(c.args, "/");
    EXPECT_EQ(r.exit_code, c.exit_code) << FirstLine(r.err).substr(0, 80);
    const std::string& stream = c.exit_code == 0 ? r.out : r.err;
    EXPECT_TRUE(FirstLine(stream) == c.err_first_line) << FirstLine(stream).substr(0, 200);
  }
}

TEST(BadInputTest, ThousandsOfWordsAreHandled) {
  // The command word goes in front of the 10000 help flags, making 10001 arguments; repeating the
  // flag must still give the help text with exit code 0.
  std::vector<std::string> many(10000, "-h");
  many.insert(many.begin(), "getinput");
  auto r = Yulegrab(many, "/");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(FirstLine(r.out), "Retrieve the 'input' file for a day's puzzle.");

  std::vector<std::string> words(10000, "word");
  auto unknown = Yulegrab(words, "/");
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(FirstLine(unknown.err), "Error: unknown command \"word\" for \"yulegrab\"");
}

}  // namespace
