// The completion request command, as the shells call it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Yulegrab;

// Shared by the cases where a command name comes next: at the root, after the value of --session,
// and after help. Output is compared whole, so the order of these lines matters too.
const std::string kRootCandidates =
    "completion\tGenerate the autocompletion script for the specified shell\n"
    "getinput\tRetrieve the 'input' file for a day's puzzle.\n"
    "getproblem\tRetrieve a formatted version of the given day's problem.\n"
    "help\tHelp about any command\n"
    "session\tEcho out your Advent of Code session token\n"
    "today\tEcho the current day's problem directory\n";

// A flag with a short form takes two lines, long form first, with the same description; --session
// is offered in its long form alone.
const std::string kGetinputOptions =
    "--session\tAdvent of Code Session Token\n"
    "--day\tSpecify a day to get the input file for.\n"
    "-d\tSpecify a day to get the input file for.\n"
    "--force\tForce overwriting an existing input file.\n"
    "-f\tForce overwriting an existing input file.\n"
    "--help\thelp for getinput\n"
    "-h\thelp for getinput\n"
    "--year\tSpecify a year to get the input file for.\n"
    "-y\tSpecify a year to get the input file for.\n";

struct Case {
  std::vector<std::string> words;  // after __complete
  std::string out;
  // Checked on stderr, while out, which ends in the numeric directive, is checked on stdout; here
  // :4 goes with no-file-completion and :0 with default.
  std::string directive_names;
};

TEST(CompleteRequestTest, AnswersWithCandidatesAndTheDirective) {
  const Case cases[] = {
      {{""}, kRootCandidates + ":4\n", "no-file-completion"},
      {{"get"},
       "getinput\tRetrieve the 'input' file for a day's puzzle.\n"
       "getproblem\tRetrieve a formatted version of the given day's problem.\n:4\n",
       "no-file-completion"},
      {{"x"}, ":4\n", "no-file-completion"},
      {{"getinput", "-"}, kGetinputOptions + ":4\n", "no-file-completion"},
      {{"getinput", "--y"},
       "--year\tSpecify a year to get the input file for.\n:4\n",
       "no-file-completion"},
      {{"getinput", "-f", "-"},
       "--session\tAdvent of Code Session Token\n"
       "--day\tSpecify a day to get the input file for.\n"
       "-d\tSpecify a day to get the input file for.\n"
       "--help\thelp for getinput\n-h\thelp for getinput\n"
       "--year\tSpecify a year to get the input file for.\n"
       "-y\tSpecify a year to get the input file for.\n:4\n",
       "no-file-completion"},
      {{"-"},
       "--help\thelp for yulegrab\n-h\thelp for yulegrab\n--session\tAdvent of Code Session "
       "Token\n:4\n",
       "no-file-completion"},
      {{"getinput", "--year", ""}, ":0\n", "default"},
      {{"getinput", "-y", ""}, ":0\n", "default"},
      {{"getinput", "--year="}, ":0\n", "default"},
      {{"getinput", ""}, ":0\n", "default"},
      {{"getinput", "-f", ""}, ":0\n", "default"},
      {{"getinput", "--", "-"}, ":0\n", "default"},
      {{"today", "x", ""}, ":0\n", "default"},
      {{"--session", "abc", ""}, kRootCandidates + ":4\n", "no-file-completion"},
      {{"completion", ""},
       "bash\tGenerate the autocompletion script for bash\n"
       "fish\tGenerate the autocompletion script for fish\n"
       "powershell\tGenerate the autocompletion script for powershell\n"
       "zsh\tGenerate the autocompletion script for zsh\n:4\n",
       "no-file-completion"},
      {{"completion", "bash", ""}, ":4\n", "no-file-completion"},
      // The completion family's arguments are never file names, words already typed or not.
      {{"completion", "x", ""}, ":4\n", "no-file-completion"},
      {{"completion", "zsh", "x", ""}, ":4\n", "no-file-completion"},
      // An option's value may be anything, a file name too, even there.
      {{"completion", "bash", "--session", ""}, ":0\n", "default"},
      {{"completion", "--session="}, ":0\n", "default"},
      {{"help", ""}, kRootCandidates + ":4\n", "no-file-completion"},
      {{"help", "c"},
       "completion\tGenerate the autocompletion script for the specified shell\n:4\n",
       "no-file-completion"},
      {{"help", "completion", "z"},
       "zsh\tGenerate the autocompletion script for zsh\n:4\n",
       "no-file-completion"},
      {{"help", "getinput", ""}, ":4\n", "no-file-completion"},
      {{"getinput", "-h", ""}, ":4\n", "no-file-completion"},
      {{"getinput", "--help", "-"}, ":4\n", "no-file-completion"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"__complete"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = Yulegrab(args, "/");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.words);
    EXPECT_EQ(r.err, "Completion ended with directive: " + c.directive_names + "\n")
        << ::testing::PrintToString(c.words);
  }
}

// A request without words to complete fails as any command does: its status is 1.
TEST(CompleteRequestTest, ARequestWithoutWordsFails) {
  for (const std::string request : {"__complete", "__completeNoDesc"}) {
    auto r = Yulegrab({request}, "/");
    EXPECT_EQ(r.exit_code, 1) << request;
    EXPECT_EQ(r.out, "") << request;
    EXPECT_TRUE(r.err.starts_with("Error: requires at least 1 arg(s), only received 0\n")) << r.err;
  }
}

TEST(CompleteRequestTest, DescriptionsCanBeTurnedOff) {
  const std::string bare = "getinput\ngetproblem\n:4\n";
  const std::string full =
      "getinput\tRetrieve the 'input' file for a day's puzzle.\n"
      "getproblem\tRetrieve a formatted version of the given day's problem.\n:4\n";
  struct Env {
    std::vector<std::string> env;
    std::string request;
    std::string want;
  };
  for (const Env& e : {Env{{}, "__completeNoDesc", bare},
                       Env{{"YULEGRAB_COMPLETION_DESCRIPTIONS=false"}, "__complete", bare},
                       Env{{"YULEGRAB_COMPLETION_DESCRIPTIONS=0"}, "__complete", bare},
                       Env{{"YULEGRAB_COMPLETION_DESCRIPTIONS=yes"}, "__complete", full},
                       Env{{"YULEGRAB_COMPLETION_DESCRIPTIONS=true"}, "__complete", full},
                       Env{{"YULEGRAB_COMPLETION_DESCRIPTIONS=", "CLI_COMPLETION_DESCRIPTIONS=F"},
                           "__complete",
                           bare},
                       Env{{"YULEGRAB_COMPLETION_DESCRIPTIONS=1", "CLI_COMPLETION_DESCRIPTIONS=F"},
                           "__complete",
                           full},
                       Env{{"yulegrab_completion_descriptions=false"}, "__complete", full}}) {
    auto r = Yulegrab({e.request, "get"}, "/", e.env);
    EXPECT_EQ(r.out, e.want) << ::testing::PrintToString(e.env);
  }
}

TEST(CompleteRequestTest, FailuresAreReportedOnStderrAndStillAnswer) {
  struct Fail {
    std::vector<std::string> words;
    std::string message;
  };
  for (const Fail& f :
       {Fail{{"bogus", ""}, "unable to find a command for arguments: [bogus]"},
        Fail{{"getinput", "-d", "x", ""},
             "Error while parsing flags from args [-d x]: invalid argument \"x\" for "
             "\"-d, --day\" flag: ParseInt: parsing \"x\": invalid syntax"},
        Fail{{"getinput", "--bogus", ""},
             "Error while parsing flags from args [--bogus]: unknown flag: --bogus"},
        Fail{{"getinput", "--bogus="}, "Subcommand 'getinput' does not support flag 'bogus'"},
        Fail{{"today", "-z="}, "Subcommand 'today' does not support flag 'z'"}}) {
    std::vector<std::string> args{"__complete"};
    args.insert(args.end(), f.words.begin(), f.words.end());
    testsupport::TempDir t;
    const std::string debug = t / "debug.log";
    auto r = Yulegrab(args, "/", {"BASH_COMP_DEBUG_FILE=" + debug});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, ":0\n");
    EXPECT_EQ(r.err,
              "[Debug] [Error] " + f.message + "\nCompletion ended with directive: default\n");
    EXPECT_EQ(testsupport::ReadFile(debug), "[Debug] [Error] " + f.message + "\n");
    struct stat st;
    ASSERT_EQ(stat(debug.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "typed words may hold a token";
    // A second failure appends.
    Yulegrab(args, "/", {"BASH_COMP_DEBUG_FILE=" + debug});
    EXPECT_EQ(testsupport::ReadFile(debug),
              "[Debug] [Error] " + f.message + "\n[Debug] [Error] " + f.message + "\n");
  }
}

TEST(CompleteRequestTest, RequestCommandNeverShowsOtherwise) {
  auto help = Yulegrab({"--help"}, "/");
  EXPECT_EQ(help.out.find("__complete"), std::string::npos);
  auto suggest = Yulegrab({"__comp"}, "/");
  EXPECT_EQ(
      suggest.err,
      "Error: unknown command \"__comp\" for \"yulegrab\"\nRun 'yulegrab --help' for usage.\n");
}

// A Tab reads no file of its own: the zone file that the options' defaults
// come from and the cookie files that the session token comes from are for
// the commands' runs, which the last case shows the log does see.
TEST(CompleteRequestTest, ReadsNeitherTheZoneFileNorTheCookieFiles) {
  testsupport::TempDir t;
  const std::string zone = t / "zone";
  const std::string cookies = t / "cfg/elinks/cookies";
  const std::string log = t / "opens";
  testsupport::WriteFile(zone, std::string("TZif2") + std::string(39, '\0'));
  testsupport::MakeDirs(t / "cfg/elinks");
  testsupport::WriteFile(cookies, "session\tabc\tadventofcode.com\t/\tadventofcode.com\t1\t0\t0\n");
  const std::vector<std::string> env{"TZ=:" + zone, "XDG_CONFIG_HOME=" + t / "cfg",
                                     std::string("LD_PRELOAD=") + YULEGRAB_WRITE_SHIM,
                                     "YULEGRAB_OPEN_LOG=" + log};
  struct Case {
    std::vector<std::string> args;
    bool reads;
  };
  for (const Case& c :
       {Case{{"__complete", "getinput", "-"}, false}, Case{{"__completeNoDesc", ""}, false},
        Case{{"__complete", "getproblem", "--year", ""}, false}, Case{{"session"}, true}}) {
    SCOPED_TRACE(c.args[0]);
    testsupport::WriteFile(log, "");
    auto r = Yulegrab(c.args, "/", env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string opened = testsupport::ReadFile(log);
    EXPECT_EQ(opened.find("open " + zone + "\n") != std::string::npos, c.reads) << opened;
    EXPECT_EQ(opened.find("open " + cookies + "\n") != std::string::npos, c.reads) << opened;
  }
}

}  // namespace
