// The front end run in process over a small tree shaped like a real program:
// selection, option grammar, conversions, hooks and exit statuses.
#include "cli/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/option_values.h"
#include "support/string_output.h"

namespace {

using cli::Args;
using cli::Command;

// A small program whose hook and actions write to log, so a test can see what ran, in which order
// and with which values. The lambdas capture this and the options are given the addresses of
// members, so a Tree must stay where it was built: a copy's commands would still write into the
// original.
struct Tree {
  Command root, fetch, show;
  cli::BuiltIns builtins;
  std::string session;
  bool force = false;
  // The zeros here are not the defaults a run sees: a plain "fetch" logs day=5 and year=2024, the
  // values given to AddInt.
  int64_t year = 0, day = 0;
  std::vector<std::string> log;  // what ran, in order
  Args fetch_args;

  // Options are added to fetch after it is attached, and several tests add more to show once the
  // constructor is done. The tree therefore has to take options at any time before Run. Tests that
  // list suggestions also depend on the order of the Attach calls.
  Tree() {
    root.use = "prog";
    root.short_desc = "A program";
    fetch.use = "fetch";
    fetch.short_desc = "Fetch a thing.";
    fetch.action = [this](const cli::Invocation& inv, cli::Io&) -> platform::Status {
      // std::to_string turns the bool into an int, so force is logged as 0 or 1.
      log.push_back("fetch force=" + std::to_string(force) + " day=" + std::to_string(day) +
                    " year=" + std::to_string(year));
      fetch_args = inv.args;
      return {};
    };
    show.use = "show";
    show.short_desc = "Show a thing";
    show.action = [this](const cli::Invocation&, cli::Io&) -> platform::Status {
      log.push_back("show");
      return {};
    };
    root.Attach(fetch);
    fetch.local_options().AddBool("force", "f", false, "Force it.", &force);
    fetch.local_options().AddInt("year", "y", 2024, "The year.", &year);
    fetch.local_options().AddInt("day", "d", 5, "The day.", &day);
    // Logging the session at this moment shows both that the hook ran and what had been parsed
    // before it.
    root.startup_hooks.push_back(
        [this](const cli::Invocation&) { log.push_back("hook session=" + session); });
    root.persistent_options().AddText("session", "", "", "Token", &session);
    root.Attach(show);
    cli::AttachBuiltIns(root, builtins);
  }

  struct Outcome {
    int status;
    std::string out, err;
  };
  // Collects both streams of one run. It clears neither log nor the option variables, so a second
  // Run on the same Tree appends to the log and starts from the values the first one left.
  Outcome Run(const Args& words) {
    testsupport::StringOutput out, err;
    cli::Io io{out, err};
    int status = cli::Run(root, words, io);
    return {status, out.text(), err.text()};
  }
};

// Without a newline find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// Each case fills either ran or error_line; an empty error_line is what marks a run that must
// succeed.
struct ParseCase {
  Args words;
  std::string ran;         // the log line of fetch, or "" when fetch must not run
  std::string error_line;  // the first stderr line when the run fails
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesValuesOrTheExactError) {
  Tree t;
  const ParseCase& c = GetParam();
  auto r = t.Run(c.words);
  if (c.error_line.empty()) {
    EXPECT_EQ(r.status, 0) << r.err;
    // One entry from the hook and one from fetch. It must be an ASSERT, since log[1] is read next.
    ASSERT_EQ(t.log.size(), 2u) << r.err;
    EXPECT_EQ(t.log[1], c.ran);
  } else {
    EXPECT_EQ(r.status, 1);
    // Only the first line is compared, because usage text can follow the error.
    EXPECT_EQ(FirstLine(r.err), c.error_line);
    // An empty log also rules out the hook: the whole command line is parsed before anything runs.
    EXPECT_TRUE(t.log.empty()) << "nothing may run after a parse failure";
  }
}

// In "-fd5" the bool f takes no value, so d gets "5"; in "-df" d takes the rest, "f", and fails. A
// bool reads a value only after '=', so "--force false" leaves force at 1 and "false" as a plain
// word. Before the command word is found, an option of one dash and one letter takes the next
// word: "-y 2020 fetch" works, while "-f fetch" hides fetch and leaves -f to the root, which lacks
// it. "-fd" takes nothing, so "5" is read as the command. An error names only the letters not yet
// consumed: "-fx" reports "-x".
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseTest,
    ::testing::Values(
        ParseCase{{"fetch"}, "fetch force=0 day=5 year=2024", ""},
        ParseCase{{"fetch", "-fd5"}, "fetch force=1 day=5 year=2024", ""},
        ParseCase{{"fetch", "-fd", "7"}, "fetch force=1 day=7 year=2024", ""},
        ParseCase{{"fetch", "-d=7"}, "fetch force=0 day=7 year=2024", ""},
        ParseCase{{"fetch", "-d7"}, "fetch force=0 day=7 year=2024", ""},
        ParseCase{{"fetch", "--day=7"}, "fetch force=0 day=7 year=2024", ""},
        ParseCase{{"fetch", "--day", "7"}, "fetch force=0 day=7 year=2024", ""},
        ParseCase{{"fetch", "-d", "3", "-d", "4"}, "fetch force=0 day=4 year=2024", ""},
        ParseCase{{"fetch", "--force", "false"}, "fetch force=1 day=5 year=2024", ""},
        ParseCase{{"fetch", "--force=false"}, "fetch force=0 day=5 year=2024", ""},
        ParseCase{{"fetch", "-f=0"}, "fetch force=0 day=5 year=2024", ""},
        ParseCase{{"fetch", "-d", "010"}, "fetch force=0 day=8 year=2024", ""},
        ParseCase{{"fetch", "-d", "0x1f"}, "fetch force=0 day=31 year=2024", ""},
        ParseCase{{"fetch", "-y", "2_024"}, "fetch force=0 day=5 year=2024", ""},
        ParseCase{{"fetch", "-y", "-5"}, "fetch force=0 day=5 year=-5", ""},
        ParseCase{{"fetch", "-d", "0"}, "fetch force=0 day=0 year=2024", ""},
        ParseCase{{"fetch", "--", "-d", "9"}, "fetch force=0 day=5 year=2024", ""},
        ParseCase{{"-y", "2020", "fetch"}, "fetch force=0 day=5 year=2020", ""},
        ParseCase{{"fetch", "-d", "-3"}, "fetch force=0 day=-3 year=2024", ""},
        ParseCase{{"fetch", "--force="},
                  "",
                  "Error: invalid argument \"\" for \"-f, --force\" flag: ParseBool: parsing \"\": "
                  "invalid syntax"},
        ParseCase{{"fetch", "-df"},
                  "",
                  "Error: invalid argument \"f\" for \"-d, --day\" flag: ParseInt: parsing \"f\": "
                  "invalid syntax"},
        ParseCase{{"fetch", "-d", "08"},
                  "",
                  "Error: invalid argument \"08\" for \"-d, --day\" flag: ParseInt: parsing "
                  "\"08\": invalid syntax"},
        ParseCase{{"fetch", "-d", "9223372036854775808"},
                  "",
                  "Error: invalid argument \"9223372036854775808\" for \"-d, --day\" flag: "
                  "ParseInt: parsing \"9223372036854775808\": value out of range"},
        ParseCase{{"fetch", "-x"}, "", "Error: unknown shorthand flag: 'x' in -x"},
        ParseCase{{"fetch", "-fx"}, "", "Error: unknown shorthand flag: 'x' in -x"},
        ParseCase{{"fetch", "--bogus=1"}, "", "Error: unknown flag: --bogus"},
        ParseCase{{"fetch", "---day=3"}, "", "Error: bad flag syntax: ---day=3"},
        ParseCase{{"fetch", "--=3"}, "", "Error: bad flag syntax: --=3"},
        ParseCase{{"fetch", "-d"}, "", "Error: flag needs an argument: 'd' in -d"},
        ParseCase{{"fetch", "-fd"}, "", "Error: flag needs an argument: 'd' in -d"},
        ParseCase{{"fetch", "--day"}, "", "Error: flag needs an argument: --day"},
        ParseCase{{"fetch", "-h", "--bogus"}, "", "Error: unknown flag: --bogus"},
        ParseCase{{"show", "-d", "5"}, "", "Error: unknown shorthand flag: 'd' in -d"},
        ParseCase{{"-f", "fetch"}, "", "Error: unknown shorthand flag: 'f' in -f"},
        ParseCase{{"-fd", "5", "fetch"}, "", "Error: unknown command \"5\" for \"prog\""},
        ParseCase{{"--session"}, "", "Error: flag needs an argument: --session"},
        // Letters are characters; a byte that is not valid UTF-8 is a letter of its own.
        ParseCase{{"fetch", "-\xc3"}, "", "Error: unknown shorthand flag: '\\xc3' in -\xc3"},
        ParseCase{
            {"fetch", "-\xc3\xa9"}, "", "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9"},
        ParseCase{{"fetch",
                   "-f\xc3\xa9"
                   "d"},
                  "",
                  "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9"
                  "d"},
        ParseCase{{"fetch", "-\xff\xc3\xa9"},
                  "",
                  "Error: unknown shorthand flag: '\\xff' in -\xff\xc3\xa9"},
        ParseCase{{"fetch", "-\xe2\x80\xa8"},
                  "",
                  "Error: unknown shorthand flag: '\\u2028' in -\xe2\x80\xa8"},
        // "-" and one multi-byte letter takes the next word while the command is searched.
        ParseCase{
            {"-\xc3\xa9", "fetch"}, "", "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9"},
        ParseCase{
            {"-\xc3\xa9x", "fetch"}, "", "Error: unknown shorthand flag: '\xc3\xa9' in -\xc3\xa9x"},
        ParseCase{{"fetch", "-d", "99999999999999999999x"},
                  "",
                  "Error: invalid argument \"99999999999999999999x\" for \"-d, --day\" flag: "
                  "ParseInt: parsing \"99999999999999999999x\": invalid syntax"}));

// A shorthand may itself be a multi-byte letter; its value starts after the whole letter.
TEST(RunTest, MultiByteShorthandTakesItsValueAfterTheWholeLetter) {
  struct Case {
    Args words;
    int status;
    std::string name_or_error;  // the value stored, or the first line of the report
  };
  // The letter is the two bytes c3 a9; the first of them alone is an unknown shorthand. An '='
  // after the letter is dropped only when something follows it: "=x" stores "x", but a lone "=" is
  // itself the value. A repeated letter is a value too, not a second use of the option.
  const Case cases[] = {
      {{"show", "-\xc3\xa9", "x"}, 0, "x"},
      {{"show", "-\xc3\xa9x"}, 0, "x"},
      {{"show", "-\xc3\xa9=x"}, 0, "x"},
      {{"show", "-\xc3\xa9="}, 0, "="},
      {{"show", "-\xc3\xa9\xc3\xa9"}, 0, "\xc3\xa9"},
      {{"show", "-\xc3\xa9"}, 1, "Error: flag needs an argument: '\xc3\xa9' in -\xc3\xa9"},
      {{"show", "-\xc3"}, 1, "Error: unknown shorthand flag: '\\xc3' in -\xc3"},
  };
  for (const Case& c : cases) {
    Tree t;
    // No row expects "unset" or the option's default "", so a value that was never stored cannot
    // pass.
    std::string name = "unset";
    t.show.local_options().AddText("name", "\xc3\xa9", "", "A name.", &name);
    auto r = t.Run(c.words);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.words);
    // One column serves both outcomes: the stored value on success, the first error line
    // otherwise.
    EXPECT_EQ(c.status == 0 ? name : FirstLine(r.err), c.name_or_error)
        << testing::PrintToString(c.words);
  }
}

// Once fetch is chosen, the words after it are its arguments, even "show", which is also the name
// of a command. The order of words decides: "show fetch" runs show, and its extra word is no error
// either.
TEST(RunTest, ExtraWordsAreIgnoredPositionalArguments) {
  Tree t;
  auto r = t.Run({"fetch", "extra", "show"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(t.fetch_args, (Args{"extra", "show"}));
  auto r2 = Tree().Run({"show", "fetch"});
  EXPECT_EQ(r2.status, 0);
}

// The option belongs to the root but is persistent, so it is accepted before the command word and
// after it. The hook logs the session as it finds it, so "abc" in log[0] proves the value was
// stored first.
TEST(RunTest, SessionOptionIsStoredBeforeTheHookRunsWhereverItStands) {
  for (const Args& words : {Args{"--session", "abc", "fetch"}, Args{"fetch", "--session=abc"}}) {
    Tree t;
    auto r = t.Run(words);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[0], "hook session=abc");
  }
}

TEST(RunTest, HelpAndCommandsWithoutActionNeitherRunTheHookNorTheAction) {
  // The root and "completion" have no action, so they print help and succeed. "completion bogus"
  // does the same, whereas an unknown word at the root is an error. After "--" no word is looked
  // up as a command, so "-- fetch" shows the root's help.
  for (const Args& words : {Args{}, Args{"-h"}, Args{"--help"}, Args{"fetch", "-h"},
                            Args{"fetch", "--year", "1999", "--help"}, Args{"-h", "fetch"},
                            Args{"--", "fetch"}, Args{"completion"}, Args{"completion", "bogus"}}) {
    Tree t;
    auto r = t.Run(words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(t.log.empty());
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.err, "");
  }
}

// Unlike --help, the help command is a command with an action, so the hook runs before it. The
// hook's entry is the only one, because built-in actions do not write to this log.
TEST(RunTest, BuiltInCommandsRunTheHookFirst) {
  for (const Args& words : {Args{"help"}, Args{"completion", "bash"}}) {
    Tree t;
    auto r = t.Run(words);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(t.log.size(), 1u);
    EXPECT_EQ(t.log[0], "hook session=");
  }
}

// The request answers from the tree alone; the hook's work (the cookie search)
// would only slow every Tab.
TEST(RunTest, CompletionRequestsAnswerWithoutTheHook) {
  // The last row also passes a session value, which must not bring the hook in either.
  for (const Args& words : {Args{"__complete", ""}, Args{"__completeNoDesc", "fetch", "-"},
                            Args{"__complete", "--session", "abc", "fetch", ""}}) {
    Tree t;
    auto r = t.Run(words);
    EXPECT_EQ(r.status, 0) << r.err;
    // An answer ends with a colon and a number, such as ":4", even when it has no candidates.
    EXPECT_NE(r.out.find(":"), std::string::npos) << r.out;
    // The message is evaluated only when the check fails, and then log[0] exists.
    EXPECT_TRUE(t.log.empty()) << t.log[0];
  }
}

// Option candidates tell the shell to offer no file names, a lone one too;
// every answer names its bits on stderr.
TEST(RunTest, OptionCandidatesAskForNoFileCompletion) {
  struct Case {
    Args words;
    std::string out, err;
  };
  // An answer is one line per candidate, with a tab between name and description, then the
  // directive line. "--na" leaves one candidate and "--n" two, but both end in ":4"; so does
  // "--x", which matches nothing.
  const Case cases[] = {
      {{"__complete", "show", "--na"},
       "--name\tSet it with --name=\n:4\n",
       "Completion ended with directive: no-file-completion\n"},
      {{"__complete", "show", "--n"},
       "--name\tSet it with --name=\n--nick\tA nick\n:4\n",
       "Completion ended with directive: no-file-completion\n"},
      {{"__complete", "show", "--ni"},
       "--nick\tA nick\n:4\n",
       "Completion ended with directive: no-file-completion\n"},
      {{"__complete", "show", "--x"},
       ":4\n",
       "Completion ended with directive: no-file-completion\n"},
      // A shorthand or a long name, each by its own dashes.
      {{"__complete", "fetch", "-d"},
       "-d\tThe day.\n:4\n",
       "Completion ended with directive: no-file-completion\n"},
      {{"__complete", "fetch", "--d"},
       "--day\tThe day.\n:4\n",
       "Completion ended with directive: no-file-completion\n"},
      {{"__complete", "fetch", "-x"},
       ":4\n",
       "Completion ended with directive: no-file-completion\n"},
  };
  for (const Case& c : cases) {
    Tree t;
    std::string name, nick;
    // This description ends in '=', which must not affect the directive: ":4" is expected even
    // when --name is the only candidate.
    t.show.local_options().AddText("name", "", "", "Set it with --name=", &name);
    t.show.local_options().AddText("nick", "", "", "A nick", &nick);
    const Tree::Outcome r = t.Run(c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.words);
    EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.words);
  }
}

// A command's own option hides an ancestor's persistent one of the same name: it is listed
// once, under "Flags:", in help and in completion alike.
TEST(RunTest, AnOwnOptionHidesTheInheritedOneOfItsName) {
  Tree t;
  std::string own;
  t.show.local_options().AddText("session", "", "", "Its own token", &own);
  // The second run below reuses this tree, as neither help nor a completion request changes it.
  const Tree::Outcome help = t.Run({"show", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Flags:\n  -h, --help             help for show\n"
                          "      --session string   Its own token\n"),
            std::string::npos)
      << help.out;
  // The session was the root's only persistent option, so once it is hidden the heading has
  // nothing to list and must go as well.
  EXPECT_EQ(help.out.find("Global Flags:"), std::string::npos) << help.out;
  EXPECT_EQ(t.Run({"__complete", "show", "--s"}).out, "--session\tIts own token\n:4\n");
}

// A command with an option named "help" of its own gets no help option: --help is its
// option, and -h is no option at all.
TEST(RunTest, AnOwnHelpOptionTakesThePlaceOfTheHelpOption) {
  Tree t;
  bool own = false;
  // The option has no shorthand, which is why -h is left without a meaning further down.
  t.show.local_options().AddBool("help", "", false, "Its own help", &own);
  const Tree::Outcome r = t.Run({"show", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(own);
  // The last entry comes from show's action, so --help was parsed as an ordinary option and did
  // not stop the run.
  EXPECT_EQ(t.log.back(), "show");
  const Tree::Outcome h = Tree().Run({"show", "-h"});
  EXPECT_EQ(h.status, 0) << h.err;  // the usual help option
  Tree u;
  // own is still true from the first run; this part looks only at the status and the message.
  u.show.local_options().AddBool("help", "", false, "Its own help", &own);
  const Tree::Outcome unknown = u.Run({"show", "-h"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown shorthand flag: 'h' in -h"), std::string::npos)
      << unknown.err;
}

// A candidate's description is its first line, trimmed; without descriptions, the name alone.
TEST(RunTest, CandidatesOfferTheFirstLineOfTheirDescription) {
  struct Case {
    Args words;
    std::string out;
  };
  // The "help" row completes the argument of the help command, so command names are offered there
  // with the same descriptions as at the root.
  const Case cases[] = {
      {{"__complete", "sh"}, "show\tShow a thing\n:4\n"},
      {{"__completeNoDesc", "sh"}, "show\n:4\n"},
      {{"__complete", "show", "--ni"}, "--nick\tA nick\n:4\n"},
      {{"__completeNoDesc", "show", "--ni"}, "--nick\n:4\n"},
      {{"__complete", "help", "sh"}, "show\tShow a thing\n:4\n"},
  };
  for (const Case& c : cases) {
    Tree t;
    // The space before the newline must go along with the second line: the expected text is "Show
    // a thing" with nothing after it.
    t.show.short_desc = "Show a thing \nand how";
    std::string nick;
    // The tab before the newline has to be trimmed, since a tab is also what separates a name from
    // its description.
    t.show.local_options().AddText("nick", "", "", "A nick\t\n  and a second line", &nick);
    const Tree::Outcome r = t.Run(c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.words);
  }
}

// While the command is searched, -h is treated like an option that takes the next word, so "fetch"
// is skipped and the root stays selected. With the words the other way round, fetch is found first
// and shows its own help.
TEST(RunTest, HelpFlagBeforeTheCommandWordTakesItAsValueAndShowsTheRootHelp) {
  Tree t;
  auto root_help = Tree().Run({"--help"}).out;
  auto r = t.Run({"-h", "fetch"});
  EXPECT_EQ(r.out, root_help);
  auto fetch_help = Tree().Run({"fetch", "-h"}).out;
  // Without this check the first comparison would prove little: it would also hold if both
  // commands printed the same help.
  EXPECT_NE(fetch_help, root_help);
  EXPECT_EQ(Tree().Run({"help", "fetch"}).out, fetch_help);
}

// "completion bash" accepts no arguments, but that is checked only once the hook has run, so the
// log holds one entry. An option that fails to parse is caught earlier and leaves the log empty.
TEST(RunTest, ArgumentRuleRunsAfterTheHook) {
  Tree t;
  auto r = t.Run({"completion", "bash", "bogus"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(FirstLine(r.err), "Error: unknown command \"bogus\" for \"prog completion bash\"");
  ASSERT_EQ(t.log.size(), 1u);
  EXPECT_EQ(t.log[0], "hook session=");
}

// By default an action's error is followed by the command's usage, the same text for a failed
// write as for a wrong argument. With failure_without_usage set, the error line is all that is
// printed. The status is 1 both ways.
TEST(RunTest, ActionErrorsAreReportedWithUsageAndPlainOnesAlone) {
  Tree t;
  // Replaces the action set by Tree's constructor, so show no longer writes to the log.
  t.show.action = [](const cli::Invocation&, cli::Io&) -> platform::Status {
    return platform::Error("it broke");
  };
  auto r = t.Run({"show"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "Error: it broke\nUsage:\n  prog show [flags]\n\nFlags:\n  -h, --help   help for show\n\n"
      "Global Flags:\n      --session string   Token\n\n");
  Tree t2;
  t2.show.failure_without_usage = true;
  t2.show.action = [](const cli::Invocation&, cli::Io&) -> platform::Status {
    return platform::Error("write /dev/stdout: no space left on device");
  };
  auto r2 = t2.Run({"show"});
  EXPECT_EQ(r2.status, 1);
  EXPECT_EQ(r2.err, "Error: write /dev/stdout: no space left on device\n");
}

// suggestions holds the lines as printed, each with its leading tab and its newline, or nothing
// when no name is close.
struct SuggestCase {
  std::string word;
  std::string suggestions;
};

// "shw" is one letter short of "show", "c" is the start of "completion", and "FETCH" matches
// because case is ignored. "fet" begins both fetch and fetchall, and fetch comes first because it
// was attached first. "hel" gives no suggestion although "help" begins with it.
TEST(RunTest, UnknownCommandSuggestsCloseOrPrefixNamesInAttachmentOrder) {
  Tree t;
  Command fetchall;
  fetchall.use = "fetchall";
  fetchall.short_desc = "All";
  fetchall.action = [](const cli::Invocation&, cli::Io&) -> platform::Status { return {}; };
  t.root.Attach(fetchall);
  const SuggestCase cases[] = {
      {"fet", "\tfetch\n\tfetchall\n"},
      {"FETCH", "\tfetch\n\tfetchall\n"},
      {"shw", "\tshow\n"},
      {"c", "\tcompletion\n"},
      {"hel", ""},
      {"zzzzzz", ""},
  };
  for (const auto& c : cases) {
    testsupport::StringOutput out, err;
    cli::Io io{out, err};
    EXPECT_EQ(cli::Run(t.root, {c.word}, io), 1);
    std::string want = "Error: unknown command \"" + c.word + "\" for \"prog\"";
    // Without suggestions the heading is left out too. With them, their last newline and the one
    // added below make an empty line before the "Run" hint.
    if (!c.suggestions.empty()) want += "\n\nDid you mean this?\n" + c.suggestions;
    EXPECT_EQ(err.text(), want + "\nRun 'prog --help' for usage.\n") << c.word;
    EXPECT_EQ(out.text(), "");
  }
}

// The tree keeps nothing of a run: one tree runs any sequence of command
// lines exactly as fresh trees run each of them, once its options' variables
// are back at their defaults, where a new process has them.
TEST(RunTest, OneTreeRunsEveryCommandLineAsAFreshTreeDoes) {
  // The order matters for the shared tree: the first line sets force, day and session, and the
  // plain "fetch" after it would show any of them left behind. In the same way "--no-descriptions"
  // comes right before a completion script that must have descriptions.
  const Args lines[] = {{"fetch", "-fd7", "--session=abc", "x"},
                        {"fetch"},
                        {"--session", "s", "show"},
                        {"show"},
                        {"fetch", "-h"},
                        {"help", "fetch"},
                        {"help"},
                        {"help", "bogus"},
                        {"fetch", "--bogus"},
                        {"__complete", "fetch", "-"},
                        {"__complete", "fetch", "-f", "-"},
                        {"__completeNoDesc", "fetch", "--day", "3", ""},
                        {"__complete", "help", ""},
                        {"__complete", "__complete", "-"},
                        {"completion", "bash", "--no-descriptions"},
                        {"completion", "bash"},
                        {"help", "__complete"},
                        {"__complete"},
                        {"bogus"}};
  struct Seen {
    Tree::Outcome outcome;
    std::vector<std::string> log;
  };
  std::vector<Seen> fresh;
  for (const Args& words : lines) {
    Tree t;
    // Braces evaluate their elements from left to right, so the run is over before its log is
    // copied. As arguments of an ordinary function call the two would have no fixed order.
    fresh.push_back({t.Run(words), t.log});
  }
  Tree shared;
  // In the second pass each line runs on a tree that has already run all of them, so it also
  // follows the lines listed after it and itself.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(lines); ++i) {
      // Tree::Run only appends, so without this the log would hold the entries of earlier lines as
      // well.
      shared.log.clear();
      // The variables keep what the last run stored: after "-fd7" a plain "fetch" would still log
      // force=1 and day=7. Only these values are put back, so anything else the tree remembered
      // would show up as a difference below.
      testsupport::ResetOptionValues(shared.root);
      const Tree::Outcome got = shared.Run(lines[i]);
      const std::string line = testing::PrintToString(lines[i]);
      EXPECT_EQ(got.status, fresh[i].outcome.status) << line;
      EXPECT_EQ(got.out, fresh[i].outcome.out) << line;
      EXPECT_EQ(got.err, fresh[i].outcome.err) << line;
      EXPECT_EQ(shared.log, fresh[i].log) << line;
    }
  }
}

}  // namespace
