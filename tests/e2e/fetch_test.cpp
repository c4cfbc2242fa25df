// getinput and getproblem end to end, with a fake ELinks first on PATH.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/clock_text.h"
#include "support/fake_elinks.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Exists;
using testsupport::FakeElinks;
using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;
using namespace std::string_literals;

// Every run of ELinks turns certificate checks on, before its option.
constexpr char kEval[] = "-eval";
constexpr char kVerify[] = "set connection.ssl.cert_verify = 1";
constexpr char kEnglish[] = "set ui.language = \"English\"";

// ELinks' whole argument vector: its fixed options, then the download's own.
std::vector<std::string> ElinksArgv(const std::string& option, const std::string& address) {
  return {"elinks", "-anonymous",    "1",     kEval,  kVerify, kEval,
          kEnglish, "-dump-charset", "UTF-8", option, address};
}

// Every byte value, so that nothing is added, dropped or translated, among
// lines of text: an answer mostly of other bytes is binary data.
std::string AllBytes() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (int line = 0; line < 100; ++line) bytes += "12 34 56\n";
  }
  return bytes;
}

// What both commands take as material for the day: the page's title line, and
// a line break at the end.
std::string Material(const std::string& day, const std::string& body) {
  return "--- Day " + day + ": A puzzle ---\n" + body + "\n";
}

// Printable bytes, not binary data.
std::string Pattern(size_t size, char seed) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i)
    out[i] = static_cast<char>(' ' + (seed + i * 7 + i / 4099) % 95);
  return out;
}

// Every path under dir, and each file's content.
std::vector<std::string> Tree(const std::string& dir) {
  // Two calls compared before and after a run show an entry added or removed and file content
  // changed. Modes and times are not part of it.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    out.push_back(e.path().string());
    if (e.is_regular_file()) out.push_back(ReadFile(e.path().string()));
  }
  // The order in which a directory is walked is unspecified, so the list is sorted to make two
  // snapshots comparable.
  std::sort(out.begin(), out.end());
  return out;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected modes 0644 and 0750 depend on the mask, which the program inherits from the
    // test.
    umask(022);
    // Runs start in this directory, two levels below go.mod, so the program has to find the root
    // by going up.
    MakeDirs(root_ + "/solutions/deep");
    WriteFile(root_ + "/go.mod", "module puzzles\n");
  }

  // yulegrab run from a directory below the root, the fake first on PATH.
  RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    RunOptions o;
    o.args = args;
    o.cwd = root_ + "/solutions/deep";
    testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake_.EnvEntry());
    // These come last so that a test can replace the PATH set above, as the tests without a usable
    // ELinks do.
    for (const auto& e : env) testsupport::SetEnv(o.env, e);
    return testsupport::Run(o);
  }

  // The report of a failed fetch: the message on the first line, the
  // command's usage after it.
  static void ExpectFailure(const RunResult& r, const std::string& message) {
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    // The text is cut just after the first line feed. Without one, npos + 1 wraps to 0 and the cut
    // is empty, so a message that does not end its line fails too.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Error: " + message + "\n") << r.err;
    EXPECT_NE(r.err.find("\nUsage:\n"), std::string::npos) << r.err;
  }

  std::string Day(const std::string& rel) { return root_ + "/" + rel; }

  // After a fetch of 2024 day 5 that failed: the old input kept, or with none
  // no year directory left; and nothing of the fake ELinks still running.
  void ExpectNothingStoredAndElinksGone(bool existing) {
    EXPECT_EQ(testsupport::Exists(root_ + "/2024"), existing);
    if (existing) {
      EXPECT_EQ(ReadFile(Day("2024/day05/input")), "the real input\n");
    }
    errno = 0;
    EXPECT_TRUE(fake_.Pid() > 0 && kill(fake_.Pid(), 0) == -1 && errno == ESRCH);
  }

  TempDir tmp_;
  // Taken from tmp_, which must be declared first. SetUp creates the directory itself.
  std::string root_ = tmp_ / "puzzles";
  FakeElinks fake_;
};

TEST_F(FetchTest, StoresWhatElinksPrintsForEachKindAndDay) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> argv;
    std::string file;  // under the root
  };
  // Each day's material holds every byte value.
  const Case cases[] = {
      {{"getinput", "-y", "2024", "-d", "5"},
       ElinksArgv("-source", "https://adventofcode.com/2024/day/5/input"),
       "2024/day05/input"},
      {{"getproblem", "--year", "2024", "--day", "5"},
       ElinksArgv("-dump", "https://adventofcode.com/2024/day/5"),
       "2024/day05/problem"},
      {{"getinput", "-y", "2024", "-d", "0"},
       ElinksArgv("-source", "https://adventofcode.com/2024/day/0/input"),
       "2024/day00/input"},
      {{"getproblem", "-y", "2024", "-d", "-5"},
       ElinksArgv("-dump", "https://adventofcode.com/2024/day/-5"),
       "2024/day-5/problem"},
      {{"getinput", "-y", "1", "-d", "123", "extra", "words"},
       ElinksArgv("-source", "https://adventofcode.com/1/day/123/input"),
       "1/day123/input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string day = c.args[4];
    fake_.Reset();
    fake_.SetOutput(Material(day, AllBytes()));
    fake_.SetErrors("elinks noise before\n", "elinks noise after\n");
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fake_.Argv(), c.argv);
    EXPECT_EQ(fake_.Cwd(), root_);
    EXPECT_TRUE(fake_.InputWasNull());
    EXPECT_EQ(ReadFile(Day(c.file)), Material(day, AllBytes()));
    EXPECT_EQ(ModeOf(Day(c.file)), 0644u);
    const std::string dir = Day(c.file.substr(0, c.file.rfind('/')));
    EXPECT_EQ(ModeOf(dir), 0750u);
    EXPECT_EQ(ModeOf(dir.substr(0, dir.rfind('/'))), 0750u);
  }
}

TEST_F(FetchTest, TheSitesRefusalsAreErrorsAndLeaveTheFileAlone) {
  const std::string login =
      "Puzzle inputs differ by user.  Please log in to get your puzzle input.\n";
  // As -source gives it, and as -dump indents and re-wraps it.
  const std::string unlock =
      "Please don't repeatedly request this endpoint before it unlocks! The calendar countdown is "
      "synchronized with the server time; the link will be enabled on the calendar the instant "
      "this puzzle becomes available.\n";
  const std::string unlock_dump =
      "   Please don't repeatedly request this endpoint before it unlocks! The\n"
      "   calendar countdown is synchronized with the server time; the link will\n"
      "   be enabled on the calendar the instant this puzzle becomes available.\n";
  const std::string not_logged_in =
      "the site refused: not logged in (log in with ELinks: elinks "
      "https://adventofcode.com/auth/login)";
  // Without ELINKS_CONFDIR, ELinks looks elsewhere than the set-up put the
  // cookie: the cure says to set it first.
  const std::string confdir_unset =
      "the site refused: not logged in (ELINKS_CONFDIR is not set: set it to the directory of "
      "your ELinks cookies, such as ~/.config/elinks, then try again; man yulegrab shows how for "
      "each shell)";
  struct Case {
    std::string output;
    std::string year, day;
    std::string message;
    std::string confdir = "ELINKS_CONFDIR=/home/u/.config/elinks";  // "ELINKS_CONFDIR": unset
  };
  const Case cases[] = {
      {login, "2024", "1", not_logged_in},
      {"\r\n\t " + login + " \t\r\n\n", "2024", "1", not_logged_in},
      {"Puzzle\tinputs\r\ndiffer by user. Please\n\nlog in to get your puzzle input.", "2024", "1",
       not_logged_in},
      {login, "2024", "1", confdir_unset, "ELINKS_CONFDIR"},
      {login, "2024", "1", confdir_unset, "ELINKS_CONFDIR="},
      // A moment past on every clock that runs this: the clock is to be checked.
      {unlock, "2024", "21",
       "the site refused: 2024 day 21 is not unlocked yet, though by this computer's clock it "
       "unlocked on 21 December 2024 at midnight US Eastern time (05:00 UTC): check the clock "
       "(date -u), then try again"},
      {unlock_dump, "2024", "21",
       "the site refused: 2024 day 21 is not unlocked yet, though by this computer's clock it "
       "unlocked on 21 December 2024 at midnight US Eastern time (05:00 UTC): check the clock "
       "(date -u), then try again"},
      // A day or year without puzzles: what they are.
      {unlock, "2026", "30",
       "the site has no puzzle for 2026 day 30: puzzles are days 1 to 12 of December (1 to 25 "
       "before 2025); give the day with -d"},
      {"404 Not Found\n", "24", "5",
       "the site has no puzzle for 24 day 5: its puzzles began in 2015; give the year in full "
       "with -y"},
      {"   404 Not Found", "2024", "-26",
       "the site has no puzzle for 2024 day -26: puzzles are days 1 to 25 of December (1 to 12 "
       "since 2025); give the day with -d"},
      {"404 Not Found\n", "2031", "12", "the site has no puzzle for 2031 day 12"},
  };
  for (const std::string command : {"getinput", "getproblem"}) {
    const std::string name = command == "getinput" ? "input" : "problem";
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(command + " case " + std::to_string(i));
      // One path, another answer a row: valgrind checks the first rows of each command.
      testsupport::RepeatedRound(static_cast<int>(i));
      fake_.Reset();
      fake_.SetOutput(c.output);
      // No file yet: none is made, and the new year and day directories go again.
      const std::string dir = Day(testsupport::DayPath(c.year, c.day));
      std::filesystem::remove_all(Day(c.year));
      std::vector<std::string> before = Tree(root_);
      ExpectFailure(Run({command, "-y", c.year, "-d", c.day}, {c.confdir}), c.message);
      EXPECT_TRUE(fake_.Ran());
      EXPECT_EQ(Tree(root_), before);
      // An existing file keeps its bytes, and nothing else appears beside it.
      MakeDirs(dir);
      WriteFile(dir + "/" + name, "the real " + name);
      before = Tree(root_);
      ExpectFailure(Run({command, "-f", "-y", c.year, "-d", c.day}, {c.confdir}), c.message);
      EXPECT_EQ(Tree(root_), before);
    }
  }
}

TEST_F(FetchTest, APuzzleNotUnlockedYetNamesItsMomentOnTheRunsClock) {
  fake_.SetOutput(
      "Please don't repeatedly request this endpoint before it unlocks! The calendar countdown is "
      "synchronized with the server time; the link will be enabled on the calendar the instant "
      "this puzzle becomes available.\n");
  const std::string hint = "; for a past year's puzzle, give its year, such as -y ";
  // A bare getinput reads the clock for its year and day, and again for the message.
  const struct {
    const char* clock;  // seconds since the epoch
    const char* when;
    std::vector<std::string> args;
    std::string address, message;
  } cases[] = {
      {"1798804800",
       "2027-01-01 12:00 UTC",
       {"getinput"},
       "https://adventofcode.com/2027/day/1/input",
       "the site refused: 2027 day 1 is not unlocked yet: it unlocks on 1 December 2027 at "
       "midnight US Eastern time (05:00 UTC)" +
           hint + "2026"},
      {"1954785600",
       "2031-12-11 20:00 UTC",
       {"getproblem", "-d", "12"},
       "https://adventofcode.com/2031/day/12",
       "the site refused: 2031 day 12 is not unlocked yet: it unlocks on 12 December 2031 at "
       "midnight US Eastern time (05:00 UTC)"},
      // A day of the month that has no puzzle: what the days are.
      {"1939276800",
       "2031-06-15 08:00 UTC",
       {"getinput"},
       "https://adventofcode.com/2031/day/15/input",
       "the site has no puzzle for 2031 day 15: puzzles are days 1 to 12 of December (1 to 25 "
       "before 2025); give the day with -d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    ExpectFailure(Run(c.args, {std::string("LD_PRELOAD=") + YULEGRAB_CLOCK_SHIM,
                               std::string("YULEGRAB_FAKE_TIME=") + c.clock, "TZ=UTC"}),
                  c.message);
    // The set clock reached the program's first reading too.
    ASSERT_FALSE(fake_.Argv().empty());
    EXPECT_EQ(fake_.Argv().back(), c.address);
  }
  // The first night, as the site's clock reads: 30 November at 23:30 in New
  // York, where the site answers that it has no such puzzle. The site is asked
  // all the same.
  fake_.Reset();
  fake_.SetOutput("404 Not Found\n");
  ExpectFailure(Run({"getinput"}, {std::string("LD_PRELOAD=") + YULEGRAB_CLOCK_SHIM,
                                   "YULEGRAB_FAKE_TIME=1796099400", "TZ=America/New_York"}),
                "the site has no puzzle for 2026 day 30: puzzles are days 1 to 12 of December (1 "
                "to 25 before 2025); give the day with -d");
  ASSERT_FALSE(fake_.Argv().empty());
  EXPECT_EQ(fake_.Argv().back(), "https://adventofcode.com/2026/day/30/input");
}

TEST_F(FetchTest, NearMissesAreStoredByteForByte) {
  // The refusals' words among other text, a part of them, or white space the
  // site does not collapse; inputs with angle brackets, a tag further on, CR
  // LF, a NUL or bytes that are not UTF-8; pages that quote a status line,
  // even on their first line, and hold the day's title: all material.
  struct Case {
    const char* command;
    std::string output;
  };
  const Case cases[] = {
      {"getinput", "404 Not Found\nbut here is your input\n"},
      {"getinput", "404Not Found\n"},
      {"getinput", "404\fNot Found\n"},
      {"getinput", "404\vNot\tFound\n"},
      {"getinput", "404\xc2\xa0Not Found\n"},
      {"getinput", "Puzzle inputs differ by user.\n"},
      {"getinput", "Please log in to get your puzzle input.\n"},
      {"getinput",
       "Puzzle inputs differ by user. Please log in to get your puzzle input. Or not.\n"},
      {"getinput", std::string("404 Not Found\0\n", 15)},
      {"getinput", "404 Not Found\n" + Pattern(1 << 20, 'a') + "\n"},
      {"getinput", "<x=-1, y=0, z=2>\r\n<x=2, y=-10, z=-7>\r\n<x=4, y=-8, z=8>\r\n"},
      {"getinput", "#.#\n<html><title>502 Bad Gateway</title>\n"},
      {"getinput", "\xff\xfe\x80 not UTF-8\r\n"},
      {"getinput", "2024 puzzles\n"},
      {"getinput", "Bad Gateway 1 2\n"},
      {"getinput", "503 Service Unavailable\n1 2 3\n"},
      {"getinput", "x^2 + y^2 = 25\n"},
      {"getinput", "BZh9 BZ\n"},
      {"getinput", "1a\r\n2b\r\nff\r\n0\r\n\r\n"},
      {"getinput", "3 4\n0\n"},
      {"getinput", "<{([{{}}[<[[[<>{}]]]>[]]\n"},
      {"getinput", "position=< 9,  1> velocity=< 0,  2>\n"},
      {"getinput", "Too many requests, please try again later.\n1 2\n"},
      {"getinput", "502 Bad Gateway: 1 2\n3 4\n"},
      // Real short inputs, each with a line of data; a front end's words
      // beside a line of data; text with odd bytes, or that begins like a
      // compressed stream.
      {"getinput", "1113122113\n"},
      {"getinput", "411 players; last marble is worth 72059 points\n"},
      {"getinput", "Hit Points: 109\nDamage: 8\nArmor: 2\n"},
      {"getinput",
       "To continue, please consult the code grid in the manual.  Enter the code at row "
       "2978, column 3083.\n"},
      {"getinput", "Player 1 starting position: 4\nPlayer 2 starting position: 8\n"},
      {"getinput", "ugkcyxxp\n"},
      {"getinput", "upstream connect error or disconnect/reset before headers.\n1 2\n"},
      {"getinput", "Rate limit exceeded. Please slow down.\n3 4\n"},
      {"getinput", "caf\xe9 \xff 1 2\r\n3 4\r\n"},
      {"getinput", "][[]\n"},
      {"getinput", "x\xc3\xa9t\xc3\xa9\n"},
      {"getproblem",
       "   --- Day 5: Print Queue ---\n\n   The printer says\n   503 Service Unavailable\n"},
      {"getproblem",
       "   --- Day 5: Print Queue ---\n\nReferences\n\n   1. https://adventofcode.com/\n"
       "   2. https://adventofcode.com/auth/login\n"},
      {"getproblem", "\n\t\r\n500 points\n\n   --- Day 5: Print Queue ---\n   502 Bad Gateway\n"},
      {"getproblem", "2024 puzzles\n\n   --- Day 5: Print Queue ---"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(i) + ": " + c.command);
    // One path, another answer a row: valgrind checks the first rows.
    testsupport::RepeatedRound(static_cast<int>(i));
    fake_.SetOutput(c.output);
    const std::string year = std::to_string(2000 + i);
    RunResult r = Run({c.command, "-y", year, "-d", "5"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string file = std::string(c.command) == "getinput" ? "/input" : "/problem";
    EXPECT_TRUE(ReadFile(Day(testsupport::DayPath(year, "5") + file)) == c.output);
  }
}

TEST_F(FetchTest, FrontEndPagesAreErrorsAndLeaveTheFileAlone) {
  const std::string busy = " (it may be busy or down: try again in a few minutes)";
  struct Case {
    const char* command;
    std::string output;
    std::string message;
  };
  const Case cases[] = {
      {"getinput",
       "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body></body></html>\r\n",
       "the site answered \"502 Bad Gateway\" instead of the puzzle input" + busy},
      {"getinput", "\n<!DOCTYPE html><html><body>down</body></html>",
       "the site answered with an HTML page instead of the puzzle input" + busy},
      {"getinput", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<title>Maintenance</title>\n",
       "the site answered \"Maintenance\" instead of the puzzle input" + busy},
      {"getinput", "503 Service Unavailable\r\n",
       "the site answered \"503 Service Unavailable\" instead of the puzzle input" + busy},
      {"getinput", "Internal Server Error",
       "the site answered \"Internal Server Error\" instead of the puzzle input" + busy},
      {"getinput", "error code: 1015\n",
       "the site answered \"error code: 1015\" instead of the puzzle input" + busy},
      {"getinput", "",
       "the site sent an empty answer instead of the puzzle input (try again in a few minutes)"},
      {"getinput", "1 2 3\n4 5",
       "the puzzle input came cut short: it does not end with a line break (try again in a few "
       "minutes)"},
      {"getproblem", "\n                  429 Too Many Requests\n\n   nginx\n",
       "the site answered \"429 Too Many Requests\" instead of the puzzle page" + busy},
      {"getproblem", "   Error 503 Backend fetch failed\n\n   Guru Meditation:\n",
       "the site answered \"Error 503 Backend fetch failed\" instead of the puzzle page" + busy},
      {"getproblem", "   500 points\n\n   --- Day 6: Not today ---\n",
       "the site answered \"500 points\" instead of the puzzle page" + busy},
      {"getproblem", " \n",
       "the site sent an empty answer instead of the puzzle page (try again in a few minutes)"},
      {"getinput", std::string("\x28\xb5\x2f\xfd\x20\x02\x11\0\0x\n", 11),
       "the site answered with compressed data instead of the puzzle input" + busy},
      {"getinput", "6\r\n1 2 3\n\r\n0\r\n\r\n",
       "the site answered with chunked data that ELinks did not decode instead of the puzzle "
       "input" +
           busy},
      {"getinput", "<h1>502 Bad Gateway</h1>\n",
       "the site answered with an HTML page instead of the puzzle input" + busy},
      {"getinput", "Too many requests, please try again later.\n",
       "the site answered \"Too many requests, please try again later.\" instead of the puzzle "
       "input" +
           busy},
      {"getproblem", "   1f4 400\n\n--- Day 5: Print Queue ---\n 0\n",
       "the site answered with chunked data that ELinks did not decode instead of the puzzle page" +
           busy},
      // A front end's own words, by class, and the near-misses of the earlier samples.
      {"getinput", "Rate limit exceeded. Please slow down.\n",
       "the site answered \"Rate limit exceeded. Please slow down.\" instead of the puzzle input" +
           busy},
      {"getinput", "503 Service Unavailable\r\nNo server is available to handle this request.\r\n",
       "the site answered \"503 Service Unavailable\\r\\nNo server is available to handle this "
       "request.\" instead of the puzzle input" +
           busy},
      {"getinput", "{\"error\": \"rate limited\"}\n",
       "the site answered \"{\\\"error\\\": \\\"rate limited\\\"}\" instead of the puzzle input" +
           busy},
      {"getinput", "{\n  \"errors\": [{\"code\": 429}]\n}\n",
       "the site answered \"{\\n  \\\"errors\\\": [{\\\"code\\\": 429}]\\n}\" instead of the "
       "puzzle "
       "input" +
           busy},
      {"getinput", "Error: 404 Not Found\n",
       "the site answered \"Error: 404 Not Found\" instead of the puzzle input" + busy},
      {"getinput", "404 Not Found.\n",
       "the site answered \"404 Not Found.\" instead of the puzzle input" + busy},
      {"getinput", "error code: 1015 and more\n",
       "the site answered \"error code: 1015 and more\" instead of the puzzle input" + busy},
      // Binary data: brotli ending in a line feed, a stored deflate block.
      {"getinput",
       "\x1b\x2f\x00\xf8\x05\x9a\x36\x3d\x46\x21\xe4\xbe\x0b\xbd\x52\x92\x80\x14\x2b\xd4\x52\xef"
       "\x20\xfe\x31\x7c\xa2\xe3\x0b\x7a\x89\xb3\xa8\x7d\xbe\x9e\xda\xd8\x0a"s,
       "the site answered with binary data instead of the puzzle input" + busy},
      {"getinput",
       "\x01\x08\x00\xf7\xff"
       "1 2\n3 4\n"s,
       "the site answered with compressed data instead of the puzzle input" + busy},
      // Pages: of digits alone, and of another year.
      {"getproblem", "1 2 3\n4 5 6\n0\n",
       "the site answered \"1 2 3\" instead of the puzzle page" + busy},
      {"getproblem",
       "   --- Day 5: Doesn't He Have Intern-Elves For This? ---\n\nReferences\n\n   Visible "
       "links\n"
       "   1. https://adventofcode.com/\n   2. https://adventofcode.com/2015/about\n",
       "the site answered with a page of 2015 instead of the puzzle page" + busy},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + (" " + c.output));
    // One path, another answer a row: valgrind checks the first rows.
    testsupport::RepeatedRound(round++);
    const std::string name = std::string(c.command) == "getinput" ? "input" : "problem";
    fake_.Reset();
    fake_.SetOutput(c.output);
    const std::string dir = Day("2024/day05");
    std::filesystem::remove_all(Day("2024"));
    ExpectFailure(Run({c.command, "-y", "2024", "-d", "5"}), c.message);
    EXPECT_FALSE(Exists(Day("2024")));
    MakeDirs(dir);
    WriteFile(dir + "/" + name, "the real " + name);
    const std::vector<std::string> before = Tree(root_);
    ExpectFailure(Run({c.command, "-f", "-y", "2024", "-d", "5"}), c.message);
    EXPECT_EQ(Tree(root_), before);
  }
}

TEST_F(FetchTest, ALocalFileThatElinksRefusedIsNamed) {
  // ELinks' line among its others, for both commands; the same status with
  // other words, or the words inside another line, is ELinks' failure as it came.
  const std::string refused = "ELinks: Local file access is not allowed in anonymous mode";
  const struct {
    const char* command;
    std::string errors;
    std::string message;
  } cases[] = {
      {"getinput", refused + "\n",
       "the site sent ELinks to a local file instead of the puzzle input (ELinks refused to read "
       "it: nothing was stored)"},
      {"getproblem", "ELinks: something first\n" + refused + "\r\n",
       "the site sent ELinks to a local file instead of the puzzle page (ELinks refused to read "
       "it: nothing was stored)"},
      {"getinput", "ELinks: SSL error\n", "exit status 1"},
      {"getinput", "Note: " + refused + "\n", "exit status 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + (" " + c.errors));
    fake_.Reset();
    fake_.SetOutput("");
    fake_.SetErrors("", c.errors);
    fake_.SetExit(1);
    const std::string dir = Day("2024/day05");
    const std::string name = std::string(c.command) == "getinput" ? "input" : "problem";
    MakeDirs(dir);
    WriteFile(dir + "/" + name, "the real " + name);
    ExpectFailure(Run({c.command, "-f", "-y", "2024", "-d", "5"}), c.message);
    EXPECT_EQ(ReadFile(dir + "/" + name), "the real " + name);
  }
}

TEST_F(FetchTest, AnAnswerWithoutEndOrAStuckElinksIsStoppedAtOnce) {
  // Both would otherwise run into the limit of two minutes, the first one
  // holding all it was sent. Each is stopped at once, its message names it,
  // and the old file or no new directory is left; ELinks has been reaped.
  // What ELinks 0.13 writes, bold on and off around the first two words.
  const std::string internal =
      "\x1b[1mINTERNAL ERROR\x1b[0m at connection.c:741: assertion func failed!\n";
  const struct {
    const char* name;
    bool endless;
    std::string errors;
    std::string message;
  } cases[] = {
      {"endless", true, "",
       "the site's answer passed 64 MiB, far more than any puzzle input or page (nothing was "
       "stored)"},
      {"internal error", false, internal,
       "the site sent ELinks to an address it cannot fetch, such as mailto: (ELinks stopped with "
       "an internal error: nothing was stored)"},
  };
  for (const auto& c : cases) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (existing ? ", -f over a file" : ""));
      std::filesystem::remove_all(root_ + "/2024");
      fake_.Reset();
      fake_.SetOutput("");
      fake_.SetErrors(c.errors, "");
      if (c.endless) fake_.SetEndless();
      fake_.SetHang();
      std::vector<std::string> args{"getinput", "-y", "2024", "-d", "5"};
      if (existing) {
        MakeDirs(Day("2024/day05"));
        WriteFile(Day("2024/day05/input"), "the real input\n");
        args.push_back("-f");
      }
      ExpectFailure(Run(args), c.message);
      ExpectNothingStoredAndElinksGone(existing);
      if (HasFailure()) break;
    }
  }
}

TEST_F(FetchTest, WhatElinksLeavesHoldingItsOutputDoesNotHoldUpTheRun) {
  // ELinks has answered and exited; a process of its own still holds its
  // output, and would add to it later. The answer is ELinks' alone, stored at
  // once, and that process is gone with the run.
  fake_.SetOutput(Material("5", "1 2 3"));
  fake_.SetForkHoldingOutput();
  const RunResult r = Run({"getinput", "-y", "2024", "-d", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(Day("2024/day05/input")), Material("5", "1 2 3"));
  const pid_t left = fake_.Grandchild();
  errno = 0;
  EXPECT_TRUE(left > 0 && kill(left, 0) == -1 && errno == ESRCH) << left;
}

TEST_F(FetchTest, RunningOutOfMemoryIsAnErrorWithTheSameCleanUp) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#endif
#endif
  if (std::getenv("YULEGRAB_TEST_WRAPPER") != nullptr) {
    GTEST_SKIP() << "a wrapper such as valgrind needs more address space than the limit allows";
  }
  // Under ulimit -v 40000 (40 MB, about twice what yulegrab needs to start),
  // an answer of 128 MiB cannot be held up to its bound: an error, not an
  // abort, ELinks ended and reaped, the old file or no new directory left.
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "-f over a file" : "a new day");
    std::filesystem::remove_all(root_ + "/2024");
    fake_.Reset();
    fake_.SetOutput("");
    fake_.SetEndless();
    fake_.SetHang();
    RunOptions o;
    o.program = "/bin/sh";
    o.argv0 = "sh";
    o.args = {"-c",
              "ulimit -v 40000 && exec \"$0\" \"$@\"",
              YULEGRAB_BINARY,
              "getinput",
              "-y",
              "2024",
              "-d",
              "5"};
    if (existing) {
      MakeDirs(Day("2024/day05"));
      WriteFile(Day("2024/day05/input"), "the real input\n");
      o.args.push_back("-f");
    }
    o.cwd = root_ + "/solutions/deep";
    testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake_.EnvEntry());
    ExpectFailure(testsupport::Run(o),
                  "read output of " + fake_.bin() + "/elinks: cannot allocate memory");
    ExpectNothingStoredAndElinksGone(existing);
    if (HasFailure()) break;
  }
}

TEST_F(FetchTest, AFailedFetchTakesBackOnlyTheDirectoriesItMade) {
  struct Failure {
    const char* name;
    void (*set)(const FakeElinks&);
    std::vector<std::string> env;
    std::string message;
  };
  const std::string not_logged_in =
      "the site refused: not logged in (log in with ELinks: elinks "
      "https://adventofcode.com/auth/login)";
  const Failure failures[] = {
      {"a refusal",
       [](const FakeElinks& f) {
         f.SetOutput("Puzzle inputs differ by user.  Please log in to get your puzzle input.\n");
       },
       {"ELINKS_CONFDIR=/home/u/.config/elinks"},
       not_logged_in},
      {"not the puzzle",
       [](const FakeElinks& f) { f.SetOutput("502 Bad Gateway\n"); },
       {},
       "the site answered \"502 Bad Gateway\" instead of the puzzle input (it may be busy or "
       "down: try again in a few minutes)"},
      {"ELinks fails", [](const FakeElinks& f) { f.SetExit(1); }, {}, "exit status 1"},
      {"ELinks killed", [](const FakeElinks& f) { f.SetSignal(SIGKILL); }, {}, "signal: killed"},
      {"no ELinks",
       [](const FakeElinks&) {},
       {"PATH=/nonexistent"},
       "exec: \"elinks\": executable file not found in $PATH"},
  };
  // What stands before the run, beside the workspace's own go.mod and solutions/.
  const std::vector<std::vector<std::string>> starts = {
      {}, {"2031"}, {"2031/day05"}, {"2031/day04"}};
  for (const Failure& f : failures) {
    for (const auto& start : starts) {
      SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(start.size()) + " " +
                   (start.empty() ? "" : start[0]));
      std::filesystem::remove_all(Day("2031"));
      for (const std::string& d : start) MakeDirs(Day(d));
      const std::vector<std::string> before = Tree(root_);
      fake_.Reset();
      f.set(fake_);
      ExpectFailure(Run({"getinput", "-y", "2031", "-d", "5"}, f.env), f.message);
      EXPECT_EQ(Tree(root_), before);
    }
  }
  // A workspace nested in another year's name: only the new levels go.
  fake_.Reset();
  fake_.SetExit(2);
  const std::vector<std::string> before = Tree(root_);
  ExpectFailure(Run({"getproblem", "-y", "24", "-d", "5"}), "exit status 2");
  EXPECT_EQ(Tree(root_), before);
  // The same runs that succeed keep them.
  fake_.Reset();
  fake_.SetOutput("1 2 3\n");
  std::filesystem::remove_all(Day("2031"));
  RunResult r = Run({"getinput", "-y", "2031", "-d", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(Day("2031/day05/input")), "1 2 3\n");
}

TEST_F(FetchTest, FileIsNamedWithTwoSlashes) {
  // The path in messages is the day directory, a slash and the name.
  MakeDirs(Day("2024/day05/input"));
  MakeDirs(Day("2024/day05/problem"));
  fake_.SetOutput(Material("5", "x"));
  ExpectFailure(Run({"getinput", "-f", "-y", "2024", "-d", "5"}),
                "open " + root_ + "/2024/day05//input: is a directory");
  ExpectFailure(Run({"getproblem", "--force", "-y", "2024", "-d", "5"}),
                "open " + root_ + "/2024/day05//problem: is a directory");

  ASSERT_EQ(rmdir(Day("2024/day05/input").c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", Day("2024/day05/input").c_str()), 0);
  ExpectFailure(Run({"getinput", "-f", "-y", "2024", "-d", "5"}),
                "write " + root_ + "/2024/day05//input: no space left on device");
}

TEST_F(FetchTest, ExistingEntryRefusesWithoutForce) {
  MakeDirs(Day("2024/day05"));
  WriteFile(Day("2024/day05/input"), "old input");
  MakeDirs(Day("2024/day06/problem"));
  WriteFile(Day("2023"), "a file where the year directory belongs");
  MakeDirs(Day("2022"));
  WriteFile(Day("2022/day05"), "a file where the day directory belongs");
  struct Case {
    std::vector<std::string> args;
    std::string refusal;
  };
  const std::string input = "cowardly refusing to overwrite existing input (use -f to force)";
  const std::string problem = "cowardly refusing to overwrite existing problem (use -f to force)";
  const Case cases[] = {
      {{"getinput", "-y", "2024", "-d", "5"}, input},
      {{"getproblem", "-y", "2024", "-d", "6"}, problem},
      {{"getinput", "-y", "2023", "-d", "5"}, input},
      {{"getproblem", "-y", "2022", "-d", "5"}, problem},
  };
  fake_.SetOutput(Material("5", "new"));
  const std::vector<std::string> before = Tree(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2]);
    ExpectFailure(Run(c.args), c.refusal);
    EXPECT_FALSE(fake_.Ran());
  }
  EXPECT_EQ(Tree(root_), before);
  EXPECT_EQ(ReadFile(Day("2024/day05/input")), "old input");
  // A directory that exists is no error for the other file.
  RunResult r = Run({"getproblem", "-y", "2024", "-d", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(Day("2024/day05/problem")), Material("5", "new"));
}

TEST_F(FetchTest, ForceRewritesAndAFailedRunKeepsTheOldContent) {
  MakeDirs(Day("2024/day05"));
  WriteFile(Day("2024/day05/input"), "old input, longer than what replaces it", 0600);
  fake_.SetOutput("new\n");
  RunResult r = Run({"getinput", "-f", "-y", "2024", "-d", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(Day("2024/day05/input")), "new\n");
  EXPECT_EQ(ModeOf(Day("2024/day05/input")), 0600u);

  // An empty answer is no input: it does not empty the file.
  fake_.SetOutput("");
  ExpectFailure(Run({"getinput", "--force", "-y", "2024", "-d", "5"}),
                "the site sent an empty answer instead of the puzzle input (try again in a few "
                "minutes)");
  EXPECT_EQ(ReadFile(Day("2024/day05/input")), "new\n");

  WriteFile(Day("2024/day05/input"), "old input");
  fake_.SetOutput("partial output of a failed run");
  fake_.SetErrors("secret elinks diagnostics\n", "");
  fake_.SetExit(3);
  r = Run({"getinput", "-f", "-y", "2024", "-d", "5"});
  ExpectFailure(r, "exit status 3");
  EXPECT_EQ(r.err.find("secret"), std::string::npos);
  EXPECT_TRUE(fake_.Ran());
  EXPECT_EQ(ReadFile(Day("2024/day05/input")), "old input");
}

TEST_F(FetchTest, ForceWithAFileWhereADirectoryBelongs) {
  WriteFile(Day("2023"), "a file where the year directory belongs");
  MakeDirs(Day("2022"));
  WriteFile(Day("2022/day05"), "a file where the day directory belongs");
  // The two levels fail differently. A file at the year is reported as not a directory, under the
  // year's path without a slash; a file at the day itself is reported as existing, under the path
  // with its trailing slash.
  ExpectFailure(Run({"getinput", "-f", "-y", "2023", "-d", "5"}),
                "error creating directory: mkdir " + root_ + "/2023: not a directory");
  ExpectFailure(Run({"getproblem", "-f", "-y", "2022", "-d", "5"}),
                "error creating directory: mkdir " + root_ + "/2022/day05/: file exists");
  // -f does not go as far as replacing a file that stands where a directory belongs, and the run
  // ends before the download.
  EXPECT_FALSE(fake_.Ran());
  EXPECT_EQ(ReadFile(Day("2023")), "a file where the year directory belongs");
}

TEST_F(FetchTest, ElinksThatCannotBeRun) {
  const std::string not_found = "exec: \"elinks\": executable file not found in $PATH";
  const std::string relative =
      "exec: \"elinks\": cannot run executable found relative to current directory";
  MakeDirs(root_ + "/bin");
  // These links let a relative search succeed: "bin" and the empty entry both lead to a fake that
  // could run, so a refusal is the program's choice and not a failed search.
  fake_.LinkAt(root_ + "/bin/elinks");
  fake_.LinkAt(root_ + "/elinks");
  TempDir bad;
  // Executable but neither a binary nor a script with a "#!" line, so the system refuses it. It is
  // expected to be reported, not handed to a shell, and the search does not go on to the working
  // fake behind it.
  WriteFile(bad / "elinks", "not a program\n", 0755);
  struct Case {
    std::string path_entry;  // "PATH" alone: unset
    std::string message;
  };
  // The search runs in the root, where the relative entries find a fake.
  const Case cases[] = {
      {"PATH", not_found},
      {"PATH=", not_found},
      {"PATH=/nonexistent:" + tmp_.path(), not_found},
      {"PATH=bin:" + fake_.bin(), relative},
      {"PATH=/nonexistent::" + fake_.bin(), relative},
      {"PATH=" + bad.path() + ":" + fake_.bin(),
       "fork/exec " + bad.path() + "/elinks: exec format error"},
  };
  // An empty PATH finds nothing, although an empty entry between two colons stands for the current
  // directory. A relative hit ends the search with an error even when a usable absolute entry
  // follows.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path_entry);
    const std::string day = std::to_string(i + 1);
    ExpectFailure(Run({"getinput", "-y", "2024", "-d", day}, {c.path_entry}), c.message);
    EXPECT_FALSE(fake_.Ran());
    // The directories are made before the search, and taken back after it.
    EXPECT_FALSE(Exists(Day("2024")));
  }
}

TEST_F(FetchTest, ElinksKilledByASignal) {
  MakeDirs(Day("2024/day05"));
  WriteFile(Day("2024/day05/problem"), "old page");
  struct Case {
    int signal;
    std::string message;
  };
  const Case cases[] = {
      {SIGKILL, "signal: killed"},
      {SIGSEGV, "signal: segmentation fault"},
      {SIGTERM, "signal: terminated"},
  };
  // The output is set once and stays for all three signals, so each run has half a page in hand
  // when ELinks dies.
  fake_.SetOutput("half a page");
  for (const Case& c : cases) {
    fake_.SetSignal(c.signal);
    // The message names the signal in words instead of giving an exit status, and the partial page
    // is dropped.
    ExpectFailure(Run({"getproblem", "-f", "-y", "2024", "-d", "5"}), c.message);
    EXPECT_EQ(ReadFile(Day("2024/day05/problem")), "old page");
  }
}

TEST_F(FetchTest, LargeOutputOnBothStreamsAtOnce) {
  // Error, output, error: a reader that drains one stream to its end before
  // the other blocks whichever order it picks. The fake gives up after a
  // minute, which would show as "signal: alarm clock".
  const std::string out = Pattern(8 << 20, 'a') + "\n";
  fake_.SetOutput(out);
  fake_.SetErrors(Pattern(4 << 20, 'e'), Pattern(4 << 20, 'f'));
  RunResult r = Run({"getinput", "-y", "2024", "-d", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 200);
  EXPECT_EQ(r.err.size(), 0u);
  const std::string stored = ReadFile(Day("2024/day05/input"));
  EXPECT_EQ(stored.size(), out.size());
  EXPECT_TRUE(stored == out);
}

TEST_F(FetchTest, UnwritableDayDirectoryStillTakesAWritableFile) {
  // The temporary file cannot be made beside the input, so it is rewritten in place.
  MakeDirs(Day("2024/day05"));
  WriteFile(Day("2024/day05/input"), "old input");
  fake_.SetOutput("new input\n");
  RunOptions o;
  o.args = {"getinput", "-f", "-y", "2024", "-d", "5"};
  o.cwd = root_;
  testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
  testsupport::SetEnv(o.env, fake_.EnvEntry());
  if (geteuid() == 0) {
    // Root may write anywhere: run as nobody, who owns the file but may not
    // write into its directory.
    if (!Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv (util-linux) to drop root";
    ASSERT_EQ(chmod(tmp_.path().c_str(), 0755), 0);
    fake_.AllowAnyUser();
    for (const std::string& p : {root_, Day("2024"), Day("2024/day05"), Day("2024/day05/input")}) {
      ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    }
    o.args.insert(o.args.begin(),
                  {"--reuid=65534", "--regid=65534", "--clear-groups", "--", YULEGRAB_BINARY});
    o.program = "/usr/bin/setpriv";
    o.argv0 = "setpriv";
  }
  ASSERT_EQ(chmod(Day("2024/day05").c_str(), 0555), 0);
  RunResult r = testsupport::Run(o);
  chmod(Day("2024/day05").c_str(), 0755);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(Day("2024/day05/input")), "new input\n");
}

}  // namespace
