// Every kind of command-line failure of the real command tree: the "Error:" line,
// then the usage of the command that was selected, status 1, and no action run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

// Every entry under dir, relative to it, in sorted order.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    out.push_back(std::filesystem::relative(e.path(), dir).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Case {
  std::vector<std::string> args;
  std::string error_line;
  std::string usage_of;  // the use line that the usage block shows
};

TEST(OptionErrorsTest, EachFailureNamesItsCauseAndShowsTheSelectedUsage) {
  const Case cases[] = {
      {{"getinput", "--bogus=1"}, "Error: unknown flag: --bogus", "  yulegrab getinput [flags]"},
      {{"getinput", "-x"},
       "Error: unknown shorthand flag: 'x' in -x",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-fx"},
       "Error: unknown shorthand flag: 'x' in -x",
       "  yulegrab getinput [flags]"},
      {{"getinput", "--day"},
       "Error: flag needs an argument: --day",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-d"},
       "Error: flag needs an argument: 'd' in -d",
       "  yulegrab getinput [flags]"},
      {{"getproblem", "---day=3"},
       "Error: bad flag syntax: ---day=3",
       "  yulegrab getproblem [flags]"},
      {{"getinput", "-d", "08"},
       "Error: invalid argument \"08\" for \"-d, --day\" flag: ParseInt: parsing \"08\": invalid "
       "syntax",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-y", "99999999999999999999"},
       "Error: invalid argument \"99999999999999999999\" for \"-y, --year\" flag: ParseInt: "
       "parsing "
       "\"99999999999999999999\": value out of range",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-d", "99999999999999999999"},
       "Error: invalid argument \"99999999999999999999\" for \"-d, --day\" flag: ParseInt: parsing "
       "\"99999999999999999999\": value out of range",
       "  yulegrab getinput [flags]"},
      // A stray character makes the text malformed, however many digits come before it.
      {{"getinput", "-d", "99999999999999999999x"},
       "Error: invalid argument \"99999999999999999999x\" for \"-d, --day\" flag: ParseInt: "
       "parsing "
       "\"99999999999999999999x\": invalid syntax",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-d", "99999999999999999999_"},
       "Error: invalid argument \"99999999999999999999_\" for \"-d, --day\" flag: ParseInt: "
       "parsing "
       "\"99999999999999999999_\": invalid syntax",
       "  yulegrab getinput [flags]"},
      // Shorthand letters are characters; a byte that is not valid UTF-8 is one letter.
      {{"getinput", "-\xc3\xa9"},
       "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-\xff"},
       "Error: unknown shorthand flag: '\\xff' in -\xff",
       "  yulegrab getinput [flags]"},
      {{"getinput",
        "-f\xc3\xa9\xff"
        "5"},
       "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9\xff"
       "5",
       "  yulegrab getinput [flags]"},
      {{"getinput", "-\xe9t\xe9"},
       "Error: unknown shorthand flag: '\\xe9' in -\xe9t\xe9",
       "  yulegrab getinput [flags]"},
      // "-é" is a dash and one letter: while the command is searched it carries
      // the next word as its value, so the root reports it.
      {{"-\xc3\xa9", "getinput"},
       "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9",
       "  yulegrab [command]"},
      {{"getinput", "--force="},
       "Error: invalid argument \"\" for \"-f, --force\" flag: ParseBool: parsing \"\": invalid "
       "syntax",
       "  yulegrab getinput [flags]"},
      {{"today", "-d", "5"},
       "Error: unknown shorthand flag: 'd' in -d",
       "  yulegrab today [flags]"},
      {{"session", "--session"},
       "Error: flag needs an argument: --session",
       "  yulegrab session [flags]"},
      {{"--session"}, "Error: flag needs an argument: --session", "  yulegrab [command]"},
      {{"-f", "getinput"}, "Error: unknown shorthand flag: 'f' in -f", "  yulegrab [command]"},
  };
  testsupport::TempDir t;
  testsupport::WriteFile(t / "go.mod", "");
  for (const Case& c : cases) {
    auto r = testsupport::Yulegrab(c.args, t.path());
    EXPECT_EQ(r.exit_code, 1) << c.error_line;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.error_line);
    EXPECT_NE(r.err.find("\nUsage:\n" + c.usage_of + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - 2), "\n\n") << "the report ends with an empty line";
  }
  EXPECT_EQ(Listing(t.path()), std::vector<std::string>{"go.mod"})
      << "no failed command line may create or fetch anything";
}

TEST(OptionErrorsTest, UnknownCommandWordAfterAValueTakingShorthandRun) {
  auto r = testsupport::Yulegrab({"-fd", "5", "getinput"}, "/");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "Error: unknown command \"5\" for \"yulegrab\"\nRun 'yulegrab --help' for usage.\n");
}

}  // namespace
