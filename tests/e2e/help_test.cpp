// Help, usage and error reports of the built program, byte for byte.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "support/clock_text.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Yulegrab;

// Expected bytes of the long description, odd spelling and trailing spaces included, so tidying
// the text here breaks the comparison. It ends with an empty line, which lets kRootUsage be
// appended directly.
const std::string kRootLong =
    "yulegrab is an Advent of Code Utility that will do it's best to help you\n"
    "do Advent of Code puzzles from the command line. \n"
    "\n"
    "Most functions will require your Advent of Code session token to be provided.\n"
    "If you don't provide an environment variable or command line argument contain-\n"
    "ing, it, then yulegrab will try to find it in the default 'cookies' location for \n"
    "the elinks browser.\n\n";

// Follows kRootLong in the root help and stands alone after the error line when a root flag can't
// be parsed. It ends with a single line break, so the error case adds one more to get its closing
// empty line.
const std::string kRootUsage =
    "Usage:\n"
    "  yulegrab [command]\n"
    "\n"
    "Available Commands:\n"
    "  completion  Generate the autocompletion script for the specified shell\n"
    "  getinput    Retrieve the 'input' file for a day's puzzle.\n"
    "  getproblem  Retrieve a formatted version of the given day's problem.\n"
    "  help        Help about any command\n"
    "  session     Echo out your Advent of Code session token\n"
    "  today       Echo the current day's problem directory\n"
    "\n"
    "Flags:\n"
    "  -h, --help             help for yulegrab\n"
    "      --session string   Advent of Code Session Token\n"
    "\n"
    "Use \"yulegrab [command] --help\" for more information about a command.\n";

// Shared tail of the expected texts. It brings no empty line of its own at either end, so each
// user supplies the separator before it.
const std::string kGlobalFlags =
    "Global Flags:\n"
    "      --session string   Advent of Code Session Token\n";

using testsupport::ForDateOfRun;
using testsupport::UtcDate;
using testsupport::UtcToday;

// The defaults shown for --day and --year follow the current UTC date, so the text is built for a
// given date instead of being a constant. ForDateOfRun takes this kind of function to build the
// expected text.
std::string GetinputUsage(const UtcDate& date) {
  return "Usage:\n"
         "  yulegrab getinput [flags]\n"
         "\n"
         "Flags:\n"
         "  -d, --day int    Specify a day to get the input file for. (default " +
         date.day +
         ")\n"
         "  -f, --force      Force overwriting an existing input file.\n"
         "  -h, --help       help for getinput\n"
         "  -y, --year int   Specify a year to get the input file for. (default " +
         date.year + ")\n\n" + kGlobalFlags;
}

// Help is the one-line description, an empty line and the usage. Error reports carry the usage
// without that description, which is why GetinputUsage is separate.
std::string GetinputHelp(const UtcDate& date) {
  return "Retrieve the 'input' file for a day's puzzle.\n\n" + GetinputUsage(date);
}

TEST(HelpTest, RootHelpIsTheSameForEveryWayOfAskingAndNeedsNoWorkspace) {
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"-h"},
                                                                {"--help"},
                                                                {"help"},
                                                                {"--help", "getinput"},
                                                                {"-h", "getinput"},
                                                                {"--", "getinput"}}) {
    auto r = Yulegrab(args, "/");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kRootLong + kRootUsage) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "");
  }
}

TEST(HelpTest, GetinputHelpIsTheSameForEveryWayOfAsking) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"getinput", "--help"},
                                             {"getinput", "-h"},
                                             {"help", "getinput"},
                                             {"help", "getinput", "extra"},
                                             {"getinput", "--year", "1999", "--help"}}) {
    const UtcDate before = UtcToday();
    auto r = Yulegrab(args, "/");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, ForDateOfRun(r.out, before, GetinputHelp)) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "");
  }
}

TEST(HelpTest, GetproblemSessionAndTodayHelp) {
  const UtcDate before = UtcToday();
  auto problem = Yulegrab({"getproblem", "--help"}, "/");
  // The layout matches GetinputUsage, but the descriptions of --day, --year and --force differ, so
  // the whole text is spelled out here.
  EXPECT_EQ(problem.out, ForDateOfRun(problem.out, before, [](const UtcDate& date) {
              return "Retrieve a formatted version of the given day's problem.\n\n"
                     "Usage:\n  yulegrab getproblem [flags]\n\nFlags:\n"
                     "  -d, --day int    Specify a day to get the problem for. (default " +
                     date.day +
                     ")\n"
                     "  -f, --force      Force overwriting an existing problem file.\n"
                     "  -h, --help       help for getproblem\n"
                     "  -y, --year int   Specify a year to get the problem for. (default " +
                     date.year + ")\n\n" + kGlobalFlags;
            }));
  struct Case {
    const char* name;
    const char* short_desc;
  };
  // These two commands have no flags besides help and print no date, so one fixed template serves
  // both and ForDateOfRun isn't needed.
  for (const Case& c : {Case{"session", "Echo out your Advent of Code session token"},
                        Case{"today", "Echo the current day's problem directory"}}) {
    auto r = Yulegrab({c.name, "--help"}, "/");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(c.short_desc) + "\n\nUsage:\n  yulegrab " + c.name +
                         " [flags]\n\nFlags:\n  -h, --help   help for " + c.name + "\n\n" +
                         kGlobalFlags);
  }
}

TEST(HelpTest, HelpCommandHelp) {
  auto r = Yulegrab({"help", "help"}, "/");
  EXPECT_EQ(
      r.out,
      "Help provides help for any command in the application.\n"
      "Simply type yulegrab help [path to command] for full details.\n\n"
      "Usage:\n  yulegrab help [command] [flags]\n\nFlags:\n  -h, --help   help for help\n\n" +
          kGlobalFlags);
}

TEST(HelpTest, UnknownHelpTopicListsTheWordsAndTheRootUsageWithoutHelpOption) {
  const std::string usage =
      "Usage:\n  yulegrab [command]\n\nAvailable Commands:\n"
      "  completion  Generate the autocompletion script for the specified shell\n"
      "  getinput    Retrieve the 'input' file for a day's puzzle.\n"
      "  getproblem  Retrieve a formatted version of the given day's problem.\n"
      "  help        Help about any command\n"
      "  session     Echo out your Advent of Code session token\n"
      "  today       Echo the current day's problem directory\n\n"
      "Flags:\n      --session string   Advent of Code Session Token\n\n"
      "Use \"yulegrab [command] --help\" for more information about a command.\n";
  struct Case {
    std::vector<std::string> args;
    std::string list;
  };
  for (const Case& c :
       {Case{{"help", "bogus"}, "[`bogus`]"}, Case{{"help", "bogus", "extra"}, "[`bogus` `extra`]"},
        Case{{"help", "__complete"}, "[`__complete`]"}, Case{{"help", "a`b"}, "[\"a`b\"]"}}) {
    auto r = Yulegrab(c.args, "/");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Unknown help topic " + c.list + "\n" + usage);
  }
}

TEST(HelpTest, SelectionErrorGivesTheHintLineOnly) {
  struct Case {
    std::string word;
    std::string suggestions;
  };
  for (const Case& c :
       {Case{"bogus", ""}, Case{"foo", ""}, Case{"get", "\tgetinput\n\tgetproblem\n"},
        Case{"Today", "\ttoday\n"}, Case{"sesion", "\tsession\n"}, Case{"getinpt", "\tgetinput\n"},
        Case{"c", "\tcompletion\n"}, Case{"hel", ""}}) {
    auto r = Yulegrab({c.word}, "/");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    std::string want = "Error: unknown command \"" + c.word + "\" for \"yulegrab\"";
    if (!c.suggestions.empty()) want += "\n\nDid you mean this?\n" + c.suggestions;
    EXPECT_EQ(r.err, want + "\nRun 'yulegrab --help' for usage.\n");
  }
}

TEST(HelpTest, ParseErrorsGiveTheUsageOfTheSelectedCommandAndAnEmptyLine) {
  auto root = Yulegrab({"--bogus"}, "/");
  EXPECT_EQ(root.exit_code, 1);
  EXPECT_EQ(root.out, "");
  EXPECT_EQ(root.err, "Error: unknown flag: --bogus\n" + kRootUsage + "\n");

  for (const auto& args : std::vector<std::vector<std::string>>{{"getinput", "--bogus"},
                                                                {"getinput", "--help", "--bogus"},
                                                                {"getinput", "-h", "--bogus"}}) {
    const UtcDate before = UtcToday();
    auto r = Yulegrab(args, "/");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, ForDateOfRun(r.err, before, [](const UtcDate& date) {
                return "Error: unknown flag: --bogus\n" + GetinputUsage(date) + "\n";
              }));
  }
}

TEST(HelpTest, RefusalToOverwriteShowsTheUsageOfGetinput) {
  // Unlike the help runs from "/", this one really executes getinput, so it gets a directory of
  // its own with a go.mod in it.
  testsupport::TempDir t;
  testsupport::WriteFile(t / "go.mod", "");
  // The input exists for today and for tomorrow, in case midnight passes during the run.
  std::vector<std::string> inputs;
  // One clock reading serves both dates. With two readings on either side of midnight, the second
  // plus 86400 seconds would be two days after the first, and the day between would have no input
  // file.
  const std::time_t now = std::time(nullptr);
  const UtcDate before = testsupport::UtcDateAt(now);
  for (const UtcDate& date : {before, testsupport::UtcDateAt(now + 86400)}) {
    // The directory name must end in a slash, since "input" is appended to it without one.
    const std::string dir = t / date.DayDirectory();
    testsupport::MakeDirs(dir);
    testsupport::WriteFile(dir + "input", "mine");
    inputs.push_back(dir + "input");
  }
  // No day, year or -f is given, so the run aims at the default date and has to stop at the file
  // already there.
  auto r = Yulegrab({"getinput"}, t.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, ForDateOfRun(r.err, before, [](const UtcDate& date) {
              return "Error: cowardly refusing to overwrite existing input (use -f to force)\n" +
                     GetinputUsage(date) + "\n";
            }));
  // Checks that the refusal comes before anything is written: a file that was truncated or
  // replaced first would no longer hold "mine".
  for (const std::string& input : inputs) EXPECT_EQ(testsupport::ReadFile(input), "mine");
}

TEST(HelpTest, CompletionHelpAndShellUsage) {
  const std::string want =
      "Generate the autocompletion script for yulegrab for the specified shell.\n"
      "See each sub-command's help for details on how to use the generated script.\n\n"
      "Usage:\n  yulegrab completion [command]\n\nAvailable Commands:\n"
      "  bash        Generate the autocompletion script for bash\n"
      "  fish        Generate the autocompletion script for fish\n"
      "  powershell  Generate the autocompletion script for powershell\n"
      "  zsh         Generate the autocompletion script for zsh\n\n"
      "Flags:\n  -h, --help   help for completion\n\n" +
      kGlobalFlags +
      "\nUse \"yulegrab completion [command] --help\" for more information about a command.\n";
  for (const auto& args : std::vector<std::vector<std::string>>{{"completion"},
                                                                {"completion", "--help"},
                                                                {"help", "completion"},
                                                                {"completion", "bogus"}}) {
    auto r = Yulegrab(args, "/");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, want) << ::testing::PrintToString(args);
  }
  auto bash = Yulegrab({"completion", "bash", "bogus"}, "/");
  EXPECT_EQ(bash.exit_code, 1);
  EXPECT_EQ(bash.out, "");
  EXPECT_EQ(bash.err,
            "Error: unknown command \"bogus\" for \"yulegrab completion bash\"\n"
            "Usage:\n  yulegrab completion bash\n\nFlags:\n"
            "  -h, --help              help for bash\n"
            "      --no-descriptions   disable completion descriptions\n\n" +
                kGlobalFlags + "\n");
  auto zsh = Yulegrab({"completion", "zsh", "--help"}, "/");
  EXPECT_NE(zsh.out.find("\nUsage:\n  yulegrab completion zsh [flags]\n"), std::string::npos);
  EXPECT_EQ(zsh.out.rfind("Generate the autocompletion script for the zsh shell.\n", 0), 0u);
}

// __complete is absent from the command list in kRootUsage, yet a wrong call to it reports its own
// usage, with both of its names under "Aliases".
TEST(HelpTest, RequestCommandWithoutWordsIsAnArgumentRuleError) {
  auto r = Yulegrab({"__complete"}, "/");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Error: requires at least 1 arg(s), only received 0\n"
            "Usage:\n  yulegrab __complete [command-line]\n\n"
            "Aliases:\n  __complete, __completeNoDesc\n\n"
            "Flags:\n  -h, --help   help for __complete\n\n" +
                kGlobalFlags + "\n");
}

}  // namespace
