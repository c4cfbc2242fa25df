// End-to-end behaviour of the session token: where `yulegrab session` finds it,
// in which order, and what it prints.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::MakeDirs;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;

// A cookie line as ELinks saves it, for the given token.
std::string Line(const std::string& token) {
  // Eight tab-separated fields, the count a matching line must have: name first, value second,
  // host third. An empty token leaves two tabs side by side, so the count stays eight and the line
  // still matches.
  return "session\t" + token + "\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0\n";
}

// Writes a cookie file with one matching line for token among others.
void PutCookie(const std::string& path, const std::string& token) {
  // path must contain a slash. Without one, rfind gives npos, substr returns the whole path, and a
  // directory would take the place of the file.
  MakeDirs(path.substr(0, path.rfind('/')));
  WriteFile(path, "other\tx\texample.org\t/\texample.org\t1860883200\t0\t0\n" + Line(token) +
                      "session\tnot-this\twww.adventofcode.com\t/\tx\t1\t0\t0\n");
}

// "@" in text stands for the test's directory.
std::string At(const TempDir& t, const std::string& text) {
  // Replaces each "@", so a list such as "@/sys1:@/sys2" gets the directory twice. A literal "@"
  // cannot be passed through here.
  std::string out;
  for (char c : text) {
    if (c == '@') {
      out += t.path();
    } else {
      out += c;
    }
  }
  return out;
}

// Prepares a run of the token command without starting it, so that callers can still change the
// program, arguments or output path. The run starts in the "work" subdirectory, which is where
// relative paths in env lead: "rel" means work/rel below the test's directory.
RunOptions Session(const TempDir& t, const std::vector<std::string>& env,
                   std::vector<std::string> args = {"session"}) {
  RunOptions o;
  o.args = std::move(args);
  o.cwd = t / "work";
  MakeDirs(o.cwd);
  for (const auto& e : env) testsupport::SetEnv(o.env, At(t, e));
  return o;
}

// The run's output must be the token and one line feed, nothing else.
void ExpectToken(const RunResult& r, const std::string& token, const std::string& label) {
  // EXPECT rather than ASSERT, so one failing run reports output, messages and status together.
  // With an empty token the wanted output is a bare line feed with status 0: finding no token is
  // not an error.
  EXPECT_EQ(r.out, token + "\n") << label;
  EXPECT_EQ(r.err, "") << label;
  EXPECT_EQ(r.exit_code, 0) << label;
}

struct PrecedenceCase {
  const char* name;
  std::vector<std::string> args;
  // Settings still in "@" form; Session() expands them.
  std::vector<std::string> env;
  bool cookie;  // a cookie file holds the token "from-cookie"
  std::string want;
};

// Ranks the sources: the option, then SESSION, then the cookie files. An empty option and an empty
// SESSION differ: SESSION= merely counts as unset, while --session= also switches SESSION off, so
// SESSION=env with --session= prints the cookie's token, or an empty line if there is no cookie.
TEST(SessionE2E, Precedence) {
  const PrecedenceCase cases[] = {
      {"option given", {"--session", "opt", "session"}, {"SESSION=env"}, true, "opt"},
      {"option after the command word", {"session", "--session=opt"}, {"SESSION=env"}, true, "opt"},
      {"option keeps its spaces", {"session", "--session", " o p "}, {}, true, " o p "},
      {"empty option: cookie search, SESSION ignored",
       {"session", "--session="},
       {"SESSION=env"},
       true,
       "from-cookie"},
      {"empty option without a cookie", {"--session", "", "session"}, {"SESSION=env"}, false, ""},
      {"SESSION set", {"session"}, {"SESSION= e "}, true, " e "},
      {"SESSION empty counts as unset", {"session"}, {"SESSION="}, true, "from-cookie"},
      {"lower-case variable has no effect", {"session"}, {"session=lower"}, true, "from-cookie"},
      {"cookie only", {"session"}, {}, true, "from-cookie"},
      {"nothing anywhere: an empty line", {"session"}, {}, false, ""},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so a cookie written for one row cannot answer a later row
    // that expects none.
    TempDir t;
    if (c.cookie) PutCookie(t / "cfg/elinks/cookies", "from-cookie");
    std::vector<std::string> env = c.env;
    // Set in the rows without a cookie too, which points the search at a place that is empty
    // there.
    env.push_back("XDG_CONFIG_HOME=@/cfg");
    ExpectToken(testsupport::Run(Session(t, env, c.args)), c.want, c.name);
  }
}

// One layout of cookie files and the variables that lead to them. Giving each file its own token
// makes the printed text tell which file won.
struct DirCase {
  const char* name;
  std::vector<std::string> env;
  // Cookie files, relative to the test's directory, and the token each holds.
  std::vector<std::pair<std::string, std::string>> cookies;
  std::string want;
};

// The search reads the XDG_CONFIG_HOME or HOME directory first, then the parts of XDG_CONFIG_DIRS
// from left to right, and a later match replaces an earlier one. An empty part means the starting
// directory. Two rows with "@/a::@/b" fix its place: it beats a, which comes before it, and loses
// to b, which comes after it. In "@//x/./../cfg/" the directory x does not exist, so the path
// works only once it is cleaned to "@/cfg".
TEST(SessionE2E, SearchDirectories) {
  const DirCase cases[] = {
      {"XDG_CONFIG_HOME",
       {"XDG_CONFIG_HOME=@/cfg", "HOME=@/home"},
       {{"cfg/elinks/cookies", "cfg"}, {"home/.config/elinks/cookies", "home"}},
       "cfg"},
      {"XDG_CONFIG_HOME cleaned",
       {"XDG_CONFIG_HOME=@//x/./../cfg/"},
       {{"cfg/elinks/cookies", "cfg"}},
       "cfg"},
      {"HOME when XDG_CONFIG_HOME is unset",
       {"HOME=@/home"},
       {{"home/.config/elinks/cookies", "home"}},
       "home"},
      {"HOME when XDG_CONFIG_HOME is empty",
       {"XDG_CONFIG_HOME=", "HOME=@/home/"},
       {{"home/.config/elinks/cookies", "home"}},
       "home"},
      {"relative XDG_CONFIG_HOME from the starting directory",
       {"XDG_CONFIG_HOME=rel"},
       {{"work/rel/elinks/cookies", "rel"}},
       "rel"},
      {"XDG_CONFIG_HOME with ~ is not expanded",
       {"XDG_CONFIG_HOME=~/c", "HOME=@/home"},
       {{"work/~/c/elinks/cookies", "tilde"}, {"home/c/elinks/cookies", "expanded"}},
       "tilde"},
      {"later directory wins",
       {"XDG_CONFIG_HOME=@/cfg", "XDG_CONFIG_DIRS=@/sys1:@/sys2"},
       {{"cfg/elinks/cookies", "cfg"},
        {"sys1/elinks/cookies", "sys1"},
        {"sys2/elinks/cookies", "sys2"}},
       "sys2"},
      {"a later file without a match changes nothing",
       {"XDG_CONFIG_HOME=@/cfg", "XDG_CONFIG_DIRS=@/sys1:@/sys2"},
       {{"cfg/elinks/cookies", "cfg"}},
       "cfg"},
      {"empty part read after the part before it",
       {"XDG_CONFIG_DIRS=@/a::@/b"},
       {{"a/elinks/cookies", "a"}, {"work/elinks/cookies", "empty-part"}},
       "empty-part"},
      {"empty part read before the part after it",
       {"XDG_CONFIG_DIRS=@/a::@/b"},
       {{"work/elinks/cookies", "empty-part"}, {"b/elinks/cookies", "b"}},
       "b"},
      {"empty XDG_CONFIG_DIRS has no empty part",
       {"XDG_CONFIG_HOME=@/cfg", "XDG_CONFIG_DIRS="},
       {{"cfg/elinks/cookies", "cfg"}, {"work/elinks/cookies", "empty-part"}},
       "cfg"},
      {"relative parts, leading .. kept",
       {"XDG_CONFIG_DIRS=../up:rel"},
       {{"up/elinks/cookies", "up"}},
       "up"},
  };
  for (const auto& c : cases) {
    TempDir t;
    // This may create "work" before Session() does, as for work/rel/elinks/cookies, so MakeDirs
    // has to accept a directory that is already there.
    for (const auto& [path, token] : c.cookies) PutCookie(t / path, token);
    ExpectToken(testsupport::Run(Session(t, c.env)), c.want, c.name);
  }
}

TEST(SessionE2E, CleaningIsLexical) {
  // link/.. names the test directory itself when cleaned as text, but the
  // link target's parent when the kernel resolves it.
  TempDir t;
  // The link has to point one level deeper than real: its target's parent is then real and not the
  // test's directory, and the two readings of link/.. part ways.
  MakeDirs(t / "real/sub");
  ASSERT_EQ(symlink((t / "real/sub").c_str(), (t / "link").c_str()), 0);
  // Both readings find a cookie, so the printed token names the one that was used instead of a
  // wrong reading showing up as an empty line.
  PutCookie(t / "elinks/cookies", "lexical");
  PutCookie(t / "real/elinks/cookies", "resolved");
  ExpectToken(testsupport::Run(Session(t, {"XDG_CONFIG_HOME=@/link/.."})), "lexical", "link/..");
}

struct LineCase {
  const char* name;
  // The whole file, byte for byte, with its own line ends.
  std::string content;
  std::string want;
};

// Fixes what counts as a match: eight fields, no fewer and no more, with name and host compared
// exactly, including case, spaces and leading dots. The tab at the end of the nine-field row opens
// a ninth, empty field. The value is printed as it stands, and the last match wins even when its
// value is empty.
TEST(SessionE2E, CookieLines) {
  const std::string host = "adventofcode.com";
  const LineCase cases[] = {
      {"as the real ELinks saves it",
       "session\t53616c7465645f5f\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0\n",
       "53616c7465645f5f"},
      {"CRLF line ends",
       "# cookies\r\nsession\tcr\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0\r\n",
       "cr"},
      {"no final line feed", "x\ny\nsession\tlast\tadventofcode.com\t/\td\t1\t0\t0", "last"},
      {"seven fields", "session\tv\tadventofcode.com\t/\td\t1\t0\n", ""},
      {"nine fields", "session\tv\tadventofcode.com\t/\td\t1\t0\t0\t\n", ""},
      {"name in upper case", "SESSION\tv\tadventofcode.com\t/\td\t1\t0\t0\n", ""},
      {"name with a space", "session \tv\tadventofcode.com\t/\td\t1\t0\t0\n", ""},
      {"host with a leading dot", "session\tv\t.adventofcode.com\t/\td\t1\t0\t0\n", ""},
      {"host in another case", "session\tv\tAdventofcode.com\t/\td\t1\t0\t0\n", ""},
      {"value kept unchanged", "session\t v \tadventofcode.com\t/\td\t1\t0\t0\n", " v "},
      {"two matches: the later wins", Line("first") + "a\tb\n" + Line("second"), "second"},
      {"a later empty value wins", Line("first") + Line(""), ""},
  };
  for (const auto& c : cases) {
    TempDir t;
    MakeDirs(t / "cfg/elinks");
    // Written directly, because PutCookie would put lines of its own around the content and hide
    // how the first and last lines are treated.
    WriteFile(t / "cfg/elinks/cookies", c.content);
    ExpectToken(testsupport::Run(Session(t, {"XDG_CONFIG_HOME=@/cfg"})), c.want, c.name);
  }
}

// Puts the one readable cookie between paths that could stop the search. It has to get past the
// fifo and /dev/zero to reach the link, and then past a directory, a dangling link and another
// fifo without losing the token.
TEST(SessionE2E, NonRegularCookiePathsDoNotBlock) {
  TempDir t;
  MakeDirs(t / "fifo/elinks");
  // Nothing ever opens the other end, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(mkfifo((t / "fifo/elinks/cookies").c_str(), 0644), 0);
  MakeDirs(t / "zero/elinks");
  // Reading here never reaches an end of file, nor even a line feed.
  ASSERT_EQ(symlink("/dev/zero", (t / "zero/elinks/cookies").c_str()), 0);
  MakeDirs(t / "dir/elinks/cookies");
  MakeDirs(t / "dangling/elinks");
  // A relative target is looked up from the link's own directory, dangling/elinks, which holds no
  // "nowhere".
  ASSERT_EQ(symlink("nowhere", (t / "dangling/elinks/cookies").c_str()), 0);
  PutCookie(t / "target", "through-link");
  MakeDirs(t / "link/elinks");
  // A link to a regular file does count, so the search cannot simply refuse links.
  ASSERT_EQ(symlink((t / "target").c_str(), (t / "link/elinks/cookies").c_str()), 0);
  MakeDirs(t / "last/elinks");
  ASSERT_EQ(mkfifo((t / "last/elinks/cookies").c_str(), 0644), 0);

  RunOptions o = Session(
      t, {"XDG_CONFIG_HOME=@/fifo", "XDG_CONFIG_DIRS=@/zero:@/link:@/dir:@/dangling:@/last"});
  // A blocking open or an endless read shows as timeout's status 124.
  o.args.insert(o.args.begin(), {"10", o.program});
  // Has to follow the insert, which still needs the old program as the command for timeout. The
  // run becomes timeout 10, the binary, session, and a status of 124 fails the exit code check in
  // ExpectToken.
  o.program = "/usr/bin/timeout";
  ExpectToken(testsupport::Run(o), "through-link", "fifo, /dev/zero, directory, dangling link");
}

TEST(SessionE2E, FailedWriteIsReported) {
  // An empty token still prints a line feed, so that write must fail and be reported as well.
  for (const char* session : {"SESSION=tok", "SESSION="}) {
    TempDir t;
    RunOptions o = Session(t, {session});
    // Opening /dev/full succeeds and each write to it fails with ENOSPC, so the error arises at
    // the write.
    o.stdout_path = "/dev/full";
    const RunResult r = testsupport::Run(o);
    EXPECT_EQ(r.err, "Error: write /dev/stdout: no space left on device\n") << session;
    EXPECT_EQ(r.exit_code, 1) << session;
  }
}

// --- The cookie search runs ahead of any action and only reads. ---------------

constexpr time_t kOldAtime = 1000000000;
// 1000000100, a hundred seconds after the access time. Whole seconds let the tests compare
// st_atime and st_mtime directly.
constexpr time_t kMtime = kOldAtime + 100;

// Sets an access time older than the modification time, which the next read
// of the file updates, also under relatime.
void AgeFile(const std::string& path) {
  // utimensat takes the access time first and the modification time second; swapped, the file
  // would no longer look unread since its last change.
  const timespec times[2] = {{kOldAtime, 0}, {kMtime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  // EXPECT, because the ASSERT macros need a function that returns void. If stat fails, the caller
  // gets the zeroed structure.
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

// Uses the access time as a witness of reading. Even `today`, which prints no token, searches the
// cookies unless the option or SESSION already gives one; an empty option brings the search back
// although SESSION is set.
TEST(SessionE2E, CookieSearchRunsBeforeEveryActionAndOnlyReads) {
  TempDir t;
  const std::string cookie = t / "cfg/elinks/cookies";
  PutCookie(cookie, "tok");
  // Read before the file is aged, since this read moves the access time too.
  const std::string content = testsupport::ReadFile(cookie);
  AgeFile(cookie);
  // A trial read: if the access time stays old after it, as on a noatime mount, the checks below
  // could not tell reading from not reading.
  testsupport::ReadFile(cookie);
  if (StatOf(cookie).st_atime == kOldAtime)
    GTEST_SKIP() << "this file system does not record reads";
  MakeDirs(t / "work");
  // Gives `today` a workspace root in its starting directory.
  WriteFile(t / "work/go.mod", "module x\n");

  // This local name hides the function testsupport::Run inside the test, so the call below needs
  // its qualifier.
  struct Run {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool reads;
  };
  const Run runs[] = {
      {{"today"}, {}, true},
      {{"session"}, {}, true},
      {{"today"}, {"SESSION=env"}, false},
      {{"session", "--session", "opt"}, {"SESSION=env"}, false},
      {{"today", "--session="}, {"SESSION=env"}, true},
  };
  for (const auto& run : runs) {
    // Aged again for each run, because the run before and the content check at the end of the loop
    // both read the file.
    AgeFile(cookie);
    std::vector<std::string> env = run.env;
    env.push_back("XDG_CONFIG_HOME=@/cfg");
    testsupport::Run(Session(t, env, run.args));
    // Taken before ReadFile below, which would itself move the access time and make each run look
    // like a reader.
    const struct stat st = StatOf(cookie);
    const std::string label = run.args[0] + (run.reads ? " reads" : " does not read");
    EXPECT_EQ(st.st_atime != kOldAtime, run.reads) << label;
    EXPECT_EQ(st.st_mtime, kMtime) << label;
    EXPECT_EQ(testsupport::ReadFile(cookie), content) << label;
  }
}

// --- The account database and the fixed directories, in a private mount
// namespace where a directory of the test's own stands in for /etc. -----------

class SessionNamespaceE2E : public ::testing::Test {
 protected:
  // Tries the same namespaces with /bin/true first. Where the system refuses them, the skip here
  // also keeps the test body from running.
  void SetUp() override {
    RunOptions probe;
    probe.program = "/usr/bin/unshare";
    probe.args = {"--user", "--map-root-user", "--mount", "--", "/bin/true"};
    if (testsupport::Run(probe).exit_code != 0)
      GTEST_SKIP() << "no private user and mount namespaces";
    MakeDirs(t_ / "etc");
    // The bind mount hides the system's own /etc, so the account lookup needs this file to send it
    // to etc/passwd.
    WriteFile(t_ / "etc/nsswitch.conf", "passwd: files\ngroup: files\n");
  }

  // Inside the namespace the process runs as uid 0; passwd is its account database.
  void SetPasswd(const std::string& content) { WriteFile(t_ / "etc/passwd", At(t_, content)); }

  // Runs the session command inside new namespaces with the test's etc mounted over /etc. The
  // shell gets that directory as $1, mounts it and shifts it away, which leaves the binary and
  // "session" for exec. The mount is private to the namespace, so the system's /etc stays as it
  // is.
  RunResult RunSession(const std::vector<std::string>& env) {
    RunOptions o = Session(t_, env);
    o.args = {"--user",
              "--map-root-user",
              "--mount",
              "--",
              "/bin/sh",
              "-c",
              "mount --bind \"$1\" /etc || exit 77; shift; exec \"$@\"",
              "sh",
              t_ / "etc",
              o.program,
              "session"};
    o.program = "/usr/bin/unshare";
    RunResult r = testsupport::Run(o);
    // 77 comes from the shell line when the mount fails, which keeps a setup failure apart from a
    // wrong token.
    if (r.exit_code == 77) ADD_FAILURE() << "bind mount failed: " << r.err;
    return r;
  }

  // Shared by the runs of one test, so cookies add up from run to run; the next test gets a new
  // fixture and directory.
  TempDir t_;
};

TEST_F(SessionNamespaceE2E, HomeFromAccountDatabase) {
  SetPasswd("root:x:0:0:root:@/pwhome:/bin/sh\n");
  PutCookie(t_ / "pwhome/.config/elinks/cookies", "from-passwd");
  ExpectToken(RunSession({"HOME"}), "from-passwd", "HOME unset");
  ExpectToken(RunSession({"HOME="}), "from-passwd", "HOME empty");
  // nohome holds no cookie, and the result is empty: a HOME that is set is not backed up by the
  // account's home.
  ExpectToken(RunSession({"HOME=@/nohome"}), "", "HOME set wins");
}

// The process is uid 0 and the only entry is for uid 1234, so no home is known. The "~" then stays
// a plain directory name below work. The cookie in pwhome would show a lookup that took the wrong
// entry.
TEST_F(SessionNamespaceE2E, NoHomeLeavesTilde) {
  SetPasswd("someone:x:1234:1234::@/pwhome:/bin/sh\n");
  PutCookie(t_ / "pwhome/.config/elinks/cookies", "wrong-user");
  PutCookie(t_ / "work/~/.config/elinks/cookies", "tilde");
  ExpectToken(RunSession({"HOME"}), "tilde", "no account entry");
}

// Adds cookies in search order, so each new one must replace the answer before it: a over the
// user's own, then /etc/xdg, then /etc. The last run drops XDG_CONFIG_DIRS and shows that the
// fixed directories are searched without it.
TEST_F(SessionNamespaceE2E, FixedDirectoriesComeLast) {
  SetPasswd("root:x:0:0:root:/root:/bin/sh\n");
  PutCookie(t_ / "home/.config/elinks/cookies", "user");
  PutCookie(t_ / "a/elinks/cookies", "a");
  const std::vector<std::string> env = {"HOME=@/home", "XDG_CONFIG_DIRS=@/a"};
  ExpectToken(RunSession(env), "a", "no system files");
  PutCookie(t_ / "etc/xdg/elinks/cookies", "xdg");
  ExpectToken(RunSession(env), "xdg", "/etc/xdg after XDG_CONFIG_DIRS");
  PutCookie(t_ / "etc/elinks/cookies", "etc");
  ExpectToken(RunSession(env), "etc", "/etc last");
  ExpectToken(RunSession({"HOME=@/home"}), "etc", "/etc without XDG_CONFIG_DIRS");
}

}  // namespace
