// getinput and getproblem with the real ELinks against a local HTTPS stand-in
// for the puzzle site, inside private mount and network namespaces (root only).
// The site's name leads, through a bind-mounted /etc/hosts, to one of three
// servers: one whose certificate comes from a throw-away CA that a private copy
// of /etc/ssl/certs trusts, one self-signed, one issued for another host name;
// a fourth serves plain HTTP beside the first, where a redirect to http leads.
// ELinks' own configuration turns certificate checks off, as 0.13.2 ships.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/background.h"
#include "support/namespaces.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DirectoryNames;
using testsupport::Exists;
using testsupport::MakeDirs;
using testsupport::Mount;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;

const std::string kSite = "https://adventofcode.com";
const std::string kToken = "53616c7465645f5f9e1b7cfd04d1a4";
const std::string kVerify = "set connection.ssl.cert_verify = 1";

// Whether a run's memory is its own: the address sanitizer reserves far more
// address space than any limit allows, and holds far more than the program.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainMemory = false;
#else
constexpr bool kPlainMemory = true;
#endif
#else
constexpr bool kPlainMemory = true;
#endif

// A puzzle input as the site sends it, with the leading, trailing and repeated
// blanks and the empty line that some inputs have.
const char kInput[] =
    "    [D]    \n[N] [C]    \n[Z] [M] [P]\n 1   2   3 \n\nmove 1 from 2 to 1\nmove 3 from 1 to "
    "3\n";

// The page of an open day, and what a logged-in user sees of part two. Its
// text quotes one of the site's refusals, which must not count as one.
const char kPage[] =
    "<!DOCTYPE html>\n<html lang=\"en-us\"><head><title>Day 5 - Advent of Code 2024</title>"
    "</head><body><main><article class=\"day-desc\"><h2>--- Day 5: Print Queue ---</h2>"
    "<p>Satisfied with their <em>search</em> on Ceres, the squadron of scholars suggests "
    "subsequently scanning the stationery stacks.</p><p>The printer only says <code>404 Not "
    "Found</code>.</p><pre><code>47|53\n97|13\n</code></pre></article></main></body></html>\n";
const char kPartTwo[] =
    "<p>Your puzzle answer was <code>143</code>.</p><article class=\"day-desc\"><h2 id=\"part2\">"
    "--- Part Two ---</h2><p>While the Elves get to work printing the correctly-ordered "
    "updates, you have a little time to fix the rest of them.</p></article>";

// A program left running in the background until the end of scope, its
// output in log_path.
class Background {
 public:
  Background(const RunOptions& options, const std::string& log_path)
      : pid_(testsupport::StartInBackground(options, log_path)) {}
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    testsupport::WaitForExit(pid_);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_;
};

// Logs in as a user does, on a terminal: ELinks opens the login page and Q
// quits it once the page shows. Only an interactive ELinks stores cookies;
// -source and -dump never write the cookie file.
std::string LogIn(const std::vector<std::string>& env) {
  std::vector<std::string> args{"/usr/bin/elinks", "-eval", kVerify, kSite + "/auth/login"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = env;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int fd = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) return std::string("forkpty: ") + strerror(errno);
  if (pid == 0) {
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  std::string screen;
  bool quit = false, ended = false;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) {  // EIO: ELinks has gone and the terminal is closed
      ended = true;
      break;
    }
    screen.append(buf, static_cast<size_t>(n));
    if (screen.find("SSL error") != std::string::npos) break;  // it would ask to go on unchecked
    if (!quit && screen.find("Logged") != std::string::npos) {
      quit = write(fd, "Q", 1) == 1;
    }
  }
  if (!ended) testsupport::SignalStarted(pid, SIGKILL);
  close(fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!quit) {
    const std::regex escapes("(\x1b\\[[0-9;?]*[A-Za-z]|\x1b[()]?[0-9A-Za-z]| )+");
    return "ELinks did not show the login page; the terminal showed: " +
           std::regex_replace(screen, escapes, " ");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the interactive ELinks ended with status " + std::to_string(status);
  }
  return "";
}

// A fresh workspace: the directory and its go.mod.
struct Workspace {
  TempDir dir;
  Workspace() { WriteFile(dir / "go.mod", "module puzzles\n"); }
};

// The certificate kinds, each served by its own stand-in on its own address.
enum Kind { kGood, kSelfSigned, kOtherHost };
const char* const kKindName[] = {"good", "selfsigned", "otherhost"};

// Everything the cases share: made once, torn down after the last case.
struct Site {
  TempDir t;
  std::unique_ptr<Mount> certs, hosts;
  std::vector<std::unique_ptr<Background>> servers;

  std::string Log(Kind k) const { return t / (std::string("log.") + kKindName[k]); }
  std::string PlainLog() const { return t / "log.plain"; }
  // While this file names a status, the front end answers with it (see the stand-in).
  std::string FrontEnd() const { return t / "front-end"; }
  std::string Hosts(Kind k) const { return t / (std::string("hosts.") + kKindName[k]); }
  // The environment of a user whose ELinks lives in home, as the README sets it up.
  std::vector<std::string> Env(const std::string& home) const {
    return {"HOME=" + (t / home), "ELINKS_CONFDIR=" + (t / home) + "/.config/elinks"};
  }

  std::string Start() {
    RunOptions make;
    make.program = YULEGRAB_SOURCE_DIR "/tests/fixtures/make_certs.sh";
    make.argv0 = "make_certs.sh";
    make.args = {t.path()};
    const RunResult made = testsupport::Run(make);
    if (made.exit_code != 0) return "make_certs.sh failed: " + made.err;
    certs = std::make_unique<Mount>(Mount::Bind(t / "certs", "/etc/ssl/certs"));
    if (!certs->ok()) return certs->error();

    for (Kind k : {kGood, kSelfSigned, kOtherHost}) {
      WriteFile(Hosts(k),
                "127.0.0.1 localhost\n127.0.0." + std::to_string(k + 1) + " adventofcode.com\n");
    }
    hosts = std::make_unique<Mount>(Mount::Bind(Hosts(kGood), "/etc/hosts"));
    if (!hosts->ok()) return hosts->error();

    WriteFile(t / "input", kInput);
    WriteFile(t / "page.html", kPage);
    WriteFile(t / "part2.html", kPartTwo);
    // Every server serves the same site: the year, the unlocked days, the
    // session and the material; what follows is its own.
    const auto server = [&](std::vector<std::string> own) {
      RunOptions o;
      o.program = "/usr/bin/python3";
      o.argv0 = "python3";
      o.args = {YULEGRAB_SOURCE_DIR "/tests/fixtures/aoc_https_server.py",
                "--year",
                "2024",
                "--unlocked",
                "5",
                "--session",
                kToken,
                "--input",
                t / "input",
                "--page",
                t / "page.html"};
      o.args.insert(o.args.end(), own.begin(), own.end());
      return o;
    };
    for (Kind k : {kGood, kSelfSigned, kOtherHost}) {
      const std::string name = kKindName[k];
      const RunOptions https = server({"--cert", t / (name + ".pem"), "--key", t / (name + ".key"),
                                       "--part-two", t / "part2.html", "--front-end", FrontEnd(),
                                       "--address", "127.0.0." + std::to_string(k + 1), "--log",
                                       Log(k), "--ready", t / ("ready." + name)});
      servers.push_back(std::make_unique<Background>(https, t / ("server." + name)));
    }
    // Plain HTTP under the site's name, where a redirect to http leads.
    const RunOptions plain =
        server({"--cert", "-", "--key", "-", "--plain", "--port", "80", "--address", "127.0.0.1",
                "--log", PlainLog(), "--ready", t / "ready.plain"});
    servers.push_back(std::make_unique<Background>(plain, t / "server.plain"));
    for (int i = 0; i < 200 && !Exists(t / "ready.plain"); ++i) usleep(20 * 1000);
    if (!Exists(t / "ready.plain"))
      return "the plain server did not start: " + ReadFile(t / "server.plain");
    for (Kind k : {kGood, kSelfSigned, kOtherHost}) {
      const std::string name = kKindName[k];
      for (int i = 0; i < 200 && !Exists(t / ("ready." + name)); ++i) {
        if (!servers[k]->running()) {
          return "the " + name + " server ended early: " + ReadFile(t / ("server." + name));
        }
        usleep(20 * 1000);
      }
      if (!Exists(t / ("ready." + name))) return "the " + name + " server did not start";
    }

    // Two users, both with certificate checks off in ELinks' stored
    // configuration; only the first one logs in.
    for (const char* home : {"home", "home-out"}) {
      MakeDirs(t / home + "/.config/elinks");
      WriteFile(t / home + "/.config/elinks/elinks.conf", "set connection.ssl.cert_verify = 0\n");
    }
    std::vector<std::string> env = Env("home");
    env.insert(env.end(), {"PATH=/usr/bin:/bin", "TERM=xterm", "LANG=C.UTF-8"});
    const std::string login = LogIn(env);
    if (!login.empty()) return login;
    const std::string cookies = t / "home/.config/elinks/cookies";
    if (!Exists(cookies)) return "the interactive ELinks stored no cookie file";
    if (ReadFile(cookies).find("session\t" + kToken + "\tadventofcode.com\t") == 0) return "";
    return "ELinks stored an unexpected cookie file: " + ReadFile(cookies);
  }
};

class RealElinksTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    static const std::string skip = [] {
      for (const char* tool : {"/usr/bin/elinks", "/usr/bin/openssl", "/usr/bin/python3",
                               "/etc/ssl/certs/ca-certificates.crt"}) {
        if (!Exists(tool)) {
          return std::string(tool) +
                 " is not installed (packages elinks, openssl, python3, ca-certificates)";
        }
      }
      const std::string why = testsupport::EnterPrivateNamespaces(true);
      return why.empty() ? why : "cannot make private namespaces: " + why;
    }();
    if (!skip.empty()) GTEST_SKIP() << skip;
    if (site_ == nullptr) {
      site_ = new Site;
      start_error_ = site_->Start();
    }
    ASSERT_EQ(start_error_, "");
    for (Kind k : {kGood, kSelfSigned, kOtherHost}) WriteFile(site_->Log(k), "");
  }

  // yulegrab in the workspace as the given user.
  RunResult Yulegrab(const Workspace& w, const std::vector<std::string>& args,
                     const std::string& home = "home") {
    return testsupport::Yulegrab(args, w.dir.path(), site_->Env(home));
  }

  // ELinks itself, as the given user.
  RunResult Elinks(const std::vector<std::string>& args, const std::string& home = "home") {
    RunOptions o;
    o.program = "/usr/bin/elinks";
    o.argv0 = "elinks";
    o.args = args;
    for (const auto& e : site_->Env(home)) testsupport::SetEnv(o.env, e);
    return testsupport::Run(o);
  }

  // The usage block that follows an error report of the command, from a
  // refusal that needs no site.
  std::string UsageOf(const std::string& command) {
    Workspace w;
    MakeDirs(w.dir / "2024/day05");
    const std::string file = command == "getinput" ? "input" : "problem";
    WriteFile(w.dir / ("2024/day05/" + file), "");
    const RunResult r = testsupport::Yulegrab({command, "-y", "2024", "-d", "5"}, w.dir.path());
    const std::string first =
        "Error: cowardly refusing to overwrite existing " + file + " (use -f to force)\n";
    EXPECT_EQ(r.err.substr(0, first.size()), first);
    return r.err.substr(first.size());
  }

  static Site* site_;
  static std::string start_error_;
};

Site* RealElinksTest::site_ = nullptr;
std::string RealElinksTest::start_error_;

TEST_F(RealElinksTest, StoresWhatTheSiteSends) {
  Workspace w;
  const std::string day5 = w.dir / "2024/day05";
  RunResult input = Yulegrab(w, {"getinput", "-y", "2024", "-d", "5"});
  EXPECT_EQ(input.exit_code, 0) << input.err;
  EXPECT_EQ(input.out, "");
  EXPECT_EQ(input.err, "");
  EXPECT_EQ(ReadFile(day5 + "/input"), kInput);
  EXPECT_EQ(ReadFile(site_->Log(kGood)), "connect\nGET /2024/day/5/input session=" + kToken + "\n");

  RunResult problem = Yulegrab(w, {"getproblem", "-y", "2024", "-d", "5"});
  EXPECT_EQ(problem.exit_code, 0) << problem.err;
  EXPECT_EQ(problem.out, "");
  EXPECT_EQ(problem.err, "");
  // Byte for byte what ELinks itself prints for the page.
  const RunResult dump = Elinks({"-eval", kVerify, "-dump", kSite + "/2024/day/5"});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  const std::string page = ReadFile(day5 + "/problem");
  EXPECT_EQ(page, dump.out);
  EXPECT_NE(page.find("--- Day 5: Print Queue ---\n"), std::string::npos) << page;
  EXPECT_NE(page.find("The printer only says 404 Not Found."), std::string::npos) << page;
  EXPECT_NE(page.find("--- Part Two ---\n"), std::string::npos) << page;
  EXPECT_EQ(page.find('<'), std::string::npos) << page;
  EXPECT_EQ(DirectoryNames(day5), (std::set<std::string>{"input", "problem"}));

  // Logged out, the page is still the real puzzle text, without part two.
  WriteFile(site_->Log(kGood), "");
  RunResult logged_out = Yulegrab(w, {"getproblem", "-y", "2024", "-d", "5", "-f"}, "home-out");
  EXPECT_EQ(logged_out.exit_code, 0) << logged_out.err;
  EXPECT_EQ(logged_out.err, "");
  const std::string part_one = ReadFile(day5 + "/problem");
  EXPECT_NE(part_one.find("--- Day 5: Print Queue ---\n"), std::string::npos) << part_one;
  EXPECT_EQ(part_one.find("Part Two"), std::string::npos) << part_one;
  EXPECT_EQ(ReadFile(site_->Log(kGood)), "connect\nGET /2024/day/5 -\n");

  // The session command finds the token in the cookie file that the real ELinks wrote.
  RunResult session = Yulegrab(w, {"session"});
  EXPECT_EQ(session.exit_code, 0) << session.err;
  EXPECT_EQ(session.out, kToken + "\n");
}

TEST_F(RealElinksTest, AnonymousModeStillReadsTheUsersConfiguration) {
  // The user's elinks.conf still counts: a narrower dump width shapes the
  // stored page as it shapes ELinks' own dump, run without anonymous mode.
  const std::string conf = site_->t / "home/.config/elinks/elinks.conf";
  const std::string saved = ReadFile(conf);
  WriteFile(conf, saved + "set document.dump.width = 40\n");
  Workspace w;
  const RunResult r = Yulegrab(w, {"getproblem", "-y", "2024", "-d", "5"});
  const RunResult dump = Elinks({"-eval", kVerify, "-dump", kSite + "/2024/day/5"});
  WriteFile(conf, saved);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  const std::string page = ReadFile(w.dir / "2024/day05/problem");
  EXPECT_EQ(page, dump.out);
  size_t widest = 0;
  for (size_t at = 0; at < page.size();) {
    const size_t end = std::min(page.find('\n', at), page.size());
    widest = std::max(widest, end - at);
    at = end + 1;
  }
  EXPECT_LE(widest, 40u) << page;
  EXPECT_NE(page.find("--- Day 5: Print Queue ---"), std::string::npos) << page;
}

TEST_F(RealElinksTest, SiteRefusalsAreErrorsAndStoreNothing) {
  const std::string kLogin =
      "the site refused: not logged in (log in with ELinks: elinks "
      "https://adventofcode.com/auth/login)";
  // The stand-in's 2024 has days past on every clock that runs this.
  const std::string kLocked =
      "the site refused: 2024 day 6 is not unlocked yet, though by this computer's clock it "
      "unlocked on 6 December 2024 at midnight US Eastern time (05:00 UTC): check the clock "
      "(date -u), then try again";
  const std::string kNoYear =
      "the site has no puzzle for 24 day 5: its puzzles began in 2015; give the year in full with "
      "-y";
  const std::string kNoDay =
      "the site has no puzzle for 2024 day 26: puzzles are days 1 to 25 of December (1 to 12 "
      "since 2025); give the day with -d";
  struct Case {
    const char* command;
    const char* home;  // "home-out" never logged in
    const char* year;
    const char* day;
    const char* path;
    std::string message;
  };
  const Case cases[] = {
      {"getinput", "home-out", "2024", "5", "/2024/day/5/input", kLogin},
      {"getinput", "home", "2024", "6", "/2024/day/6/input", kLocked},
      {"getproblem", "home", "2024", "6", "/2024/day/6", kLocked},
      {"getinput", "home", "24", "5", "/24/day/5/input", kNoYear},
      {"getproblem", "home", "24", "5", "/24/day/5", kNoYear},
      {"getinput", "home", "2024", "26", "/2024/day/26/input", kNoDay},
      {"getproblem", "home", "2024", "26", "/2024/day/26", kNoDay},
  };
  const std::string usage[] = {UsageOf("getinput"), UsageOf("getproblem")};
  for (const Case& c : cases) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.command) + " -y " + c.year + " -d " + c.day +
                   (existing ? " -f over an existing file" : "") + " as " + c.home);
      Workspace w;
      const std::string dir =
          w.dir / (std::string(c.year) + "/day" + (c.day[1] ? "" : "0") + c.day);
      const std::string file = std::string(c.command) == "getinput" ? "input" : "problem";
      std::vector<std::string> args{c.command, "-y", c.year, "-d", c.day};
      if (existing) {
        MakeDirs(dir);
        WriteFile(dir + "/" + file, "old bytes\n", 0640);
        args.push_back("-f");
      }
      WriteFile(site_->Log(kGood), "");

      const RunResult r = Yulegrab(w, args, c.home);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "Error: " + c.message + "\n" + usage[file == "input" ? 0 : 1]);
      // The site was asked, with the cookie when the user has one.
      EXPECT_EQ(ReadFile(site_->Log(kGood)),
                "connect\nGET " + std::string(c.path) + " " +
                    (std::string(c.home) == "home" ? "session=" + kToken : "-") + "\n");
      // A new year and day directory are taken back; an old one keeps its file alone.
      const std::set<std::string> top =
          existing ? std::set<std::string>{"go.mod", c.year} : std::set<std::string>{"go.mod"};
      EXPECT_EQ(DirectoryNames(w.dir.path()), top);
      EXPECT_EQ(DirectoryNames(dir),
                existing ? std::set<std::string>{file} : std::set<std::string>{});
      if (existing) {
        EXPECT_EQ(ReadFile(dir + "/" + file), "old bytes\n");
        struct stat st {};
        EXPECT_EQ(stat((dir + "/" + file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
      }
    }
  }
}

TEST_F(RealElinksTest, FrontEndPagesAndBrokenTransfersAreErrorsAndStoreNothing) {
  // ELinks exits 0 for each of these and prints what came, if anything. The
  // cuts fall inside a line of the input, and before the page's title (a real
  // page's title comes after some KiB of header). What ELinks prints for a
  // gzip body it cannot decode is its bytes, rendered as text for the page.
  const std::string busy = " (it may be busy or down: try again in a few minutes)";
  const auto input = [&](const std::string& what) {
    return "the site answered " + what + " instead of the puzzle input" + busy;
  };
  const auto page = [&](const std::string& first_line) {
    return "the site answered \"" + first_line + "\" instead of the puzzle page" + busy;
  };
  const std::string cut =
      "the puzzle input came cut short: it does not end with a line break (try again in a few "
      "minutes)";
  const auto empty = [](const std::string& what) {
    return "the site sent an empty answer instead of the puzzle " + what +
           " (try again in a few minutes)";
  };
  struct Case {
    std::string fault;  // what the stand-in does (see its description)
    const char* command;
    std::string message;  // ending in "*": the message's beginning
  };
  const std::string chunked = "with chunked data that ELinks did not decode";
  const auto local = [](const std::string& what) {
    return "the site sent ELinks to a local file instead of the puzzle " + what +
           " (ELinks refused to read it: nothing was stored)";
  };
  // ELinks' cookie file, session token and all, and a file of the system.
  const std::string cookies = "redirect file://" + site_->t / "home/.config/elinks/cookies";
  const Case cases[] = {
      {cookies, "getinput", local("input")},
      {cookies, "getproblem", local("page")},
      {"redirect file:///etc/passwd", "getinput", local("input")},
      {"redirect file:///etc/passwd", "getproblem", local("page")},
      // Chunk framing left in, as the sizes' text in a rendered page; gzip
      // inside renders as bytes without the day's title.
      {"coded-chunks identity", "getinput", input(chunked)},
      {"coded-chunks identity", "getproblem",
       "the site answered " + chunked + " instead of the puzzle page" + busy},
      {"coded-chunks gzip", "getinput", input(chunked)},
      {"coded-chunks gzip", "getproblem", "the site answered \"*"},
      // Compressed bodies that end in a line feed; deflate renders as bytes
      // without the day's title.
      {"zstd", "getinput", input("with compressed data")},
      {"deflate", "getinput", input("with compressed data")},
      {"deflate", "getproblem", "the site answered \"*"},
      // A front end's HTML fragments, a proxy's and a rate limiter's texts, a
      // status line with more.
      {"text h1", "getinput", input("with an HTML page")},
      {"text h1", "getproblem", page("502 Bad Gateway")},
      {"text title-h1", "getinput", input("\"503 Service Unavailable\"")},
      {"text title-h1", "getproblem", page("Service Unavailable")},
      {"text envoy", "getinput",
       input("\"upstream connect error or disconnect/reset before headers. reset reason: "
             "connect...\"")},
      {"text envoy", "getproblem",
       page("upstream connect error or disconnect/reset before headers. reset reason:")},
      {"text endpoint", "getinput",
       input("\"502 Bad Gateway: Registered endpoint failed to handle the request.\"")},
      {"text limiter", "getinput", input("\"Too many requests, please try again later.\"")},
      {"text limiter", "getproblem", page("Too many requests, please try again later.")},
      {"text escape", "getinput", input("\"503 Service Unavailable\\x1b[2J\"")},
      // A front end's own words, by class: reason phrases, error and limit
      // sentences, a JSON error.
      {"text rate", "getinput", input("\"Rate limit exceeded. Please slow down.\"")},
      {"text haproxy", "getinput",
       input("\"503 Service Unavailable\\nNo server is available to handle this request.\"")},
      {"text internal", "getinput", input("\"internal error\"")},
      {"text denied", "getinput", input("\"Access denied\"")},
      {"text not-found", "getinput", input("\"Not Found: /2024/day/1/input\"")},
      {"text json", "getinput", input("\"{\\\"error\\\":\\\"rate limited\\\"}\"")},
      {"text stream", "getinput", input("\"stream timeout\"")},
      {"text locked", "getinput", input("\"Internal Server Error: database is locked\"")},
      {"loop", "getinput", input("\"Moved Temporarily\"")},
      // Brotli, which ELinks prints as it came, here ending in a line feed.
      {"brotli", "getinput", input("with binary data")},
      {"brotli", "getproblem", "the site answered \"*"},
      // The same day's page of another year.
      {"other-year", "getproblem",
       "the site answered with a page of 2015 instead of the puzzle page" + busy},
      {"cut 60", "getinput", cut},
      {"cut 60", "getproblem", empty("page")},
      {"cut-fin 60", "getinput", cut},
      {"unsized 60", "getinput", cut},
      {"chunked 60", "getinput", cut},
      {"chunked 60", "getproblem", empty("page")},
      {"chunk-cut 60", "getinput", cut},
      // ELinks resumes with Range and appends the 503 page's rest to the piece.
      {"reset-503 60", "getinput", input("with part of an HTML page")},
      {"reset-503 60", "getproblem", page("Error 503 Backend fetch failed")},
      {"empty", "getinput", empty("input")},
      {"empty", "getproblem", empty("page")},
      {"gzip", "getinput", input("with compressed data")},
      {"gzip", "getproblem", "the site answered \"*"},
      {"cdn", "getinput", input("\"503 Backend fetch failed\"")},
      {"cdn", "getproblem", page("Error 503 Backend fetch failed")},
      {"login", "getinput", input("\"Log In - Advent of Code 2024\"")},
      {"login", "getproblem", page("To play, please identify yourself via one of these services:")},
      {"maintenance", "getinput", input("\"Advent of Code\"")},
      {"maintenance", "getproblem", page("Down for maintenance")},
      // The front end's own pages: with a status line, without a title, in plain
      // text, and ELinks following a redirect to the login page.
      {"500", "getinput", input("\"500 Internal Server Error\"")},
      {"500", "getproblem", page("500 Internal Server Error")},
      {"502", "getinput", input("\"502 Bad Gateway\"")},
      {"502", "getproblem", page("502 Bad Gateway")},
      {"503", "getinput", input("with an HTML page")},
      {"503", "getproblem", page("503 Service Temporarily Unavailable")},
      {"429", "getinput", input("\"429 Too Many Requests\"")},
      {"429", "getproblem", page("429 Too Many Requests")},
      {"302", "getinput", input("\"Log In - Advent of Code 2024\"")},
  };
  const std::string usage[] = {UsageOf("getinput"), UsageOf("getproblem")};
  // Each row is one path with another answer: under valgrind, its first rows
  // are checked and the rest run natively, as every other stage runs them all.
  int round = 0;
  for (const Case& c : cases) {
    testsupport::RepeatedRound(round++);
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.command) + " with " + c.fault +
                   (existing ? ", -f over an existing file" : ""));
      Workspace w;
      const std::string dir = w.dir / "2024/day05";
      const bool is_input = std::string(c.command) == "getinput";
      const std::string file = is_input ? "input" : "problem";
      std::vector<std::string> args{c.command, "-y", "2024", "-d", "5"};
      if (existing) {
        MakeDirs(dir);
        WriteFile(dir + "/" + file, "good bytes\n", 0640);
        args.push_back("-f");
      }
      WriteFile(site_->Log(kGood), "");
      WriteFile(site_->FrontEnd(), c.fault);
      const RunResult r = Yulegrab(w, args);
      unlink(site_->FrontEnd().c_str());

      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "");
      const std::string& m = c.message;
      if (m.back() == '*') {
        const std::string head = "Error: " + m.substr(0, m.size() - 1);
        EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.find("\nUsage:")) << "one line: " << r.err;
        EXPECT_NE(r.err.find(" instead of the puzzle page" + busy + "\n" + usage[1]),
                  std::string::npos)
            << r.err;
      } else {
        EXPECT_EQ(r.err, "Error: " + m + "\n" + usage[is_input ? 0 : 1]);
      }
      const std::string asked = "connect\nGET /2024/day/5" + std::string(is_input ? "/input" : "") +
                                " session=" + kToken + "\n";
      EXPECT_EQ(ReadFile(site_->Log(kGood)).substr(0, asked.size()), asked);
      const std::set<std::string> top =
          existing ? std::set<std::string>{"go.mod", "2024"} : std::set<std::string>{"go.mod"};
      EXPECT_EQ(DirectoryNames(w.dir.path()), top);
      EXPECT_EQ(DirectoryNames(dir),
                existing ? std::set<std::string>{file} : std::set<std::string>{});
      if (existing) {
        EXPECT_EQ(ReadFile(dir + "/" + file), "good bytes\n");
        struct stat st {};
        EXPECT_EQ(stat((dir + "/" + file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
      }
    }
  }
  // With the front end quiet again, the same commands store the material.
  Workspace w;
  const RunResult r = Yulegrab(w, {"getinput", "-y", "2024", "-d", "5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(w.dir / "2024/day05/input"), kInput);
}

TEST_F(RealElinksTest, ARedirectToPlainHttpKeepsTheSecureCookie) {
  // What ELinks hides: a redirect to plain http on the site's own name is
  // followed without a word, and whatever answers there is what yulegrab
  // sees. The cookie's secure flag, which the login stored (the README's
  // cookie line sets it too), keeps the token off that request: the plain
  // server, asked without the cookie, answers as the site does then.
  const std::string cookies = ReadFile(site_->t / "home/.config/elinks/cookies");
  const std::string line = cookies.substr(0, cookies.find('\n'));
  ASSERT_EQ(line.substr(line.size() - 4), "\t1\t1") << "the stored cookie is not secure: " << line;
  WriteFile(site_->PlainLog(), "");
  WriteFile(site_->FrontEnd(), "redirect http://adventofcode.com/2024/day/5/input");
  Workspace w;
  const RunResult r = Yulegrab(w, {"getinput", "-y", "2024", "-d", "5"});
  unlink(site_->FrontEnd().c_str());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "Error: the site refused: not logged in (log in with ELinks: elinks "
            "https://adventofcode.com/auth/login)");
  EXPECT_EQ(ReadFile(site_->Log(kGood)), "connect\nGET /2024/day/5/input session=" + kToken + "\n");
  EXPECT_EQ(ReadFile(site_->PlainLog()), "connect\nGET /2024/day/5/input -\n");
}

TEST_F(RealElinksTest, TheLoginCureLeadsANewcomerToTheInput) {
  // A shell without ELINKS_CONFDIR: ELinks reads ~/.elinks, which holds no
  // cookie, though the user has logged in as the set-up says. The message's
  // first step, done as written, is enough.
  Workspace w;
  const std::string home = site_->t / "home";
  const RunResult refused =
      testsupport::Yulegrab({"getinput", "-y", "2024", "-d", "5"}, w.dir.path(), {"HOME=" + home});
  EXPECT_EQ(refused.exit_code, 1);
  const std::string step = "set it to the directory of your ELinks cookies, such as ";
  const size_t at = refused.err.find(step);
  ASSERT_NE(at, std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("Error: the site refused: not logged in (ELINKS_CONFDIR is not set"),
            0u)
      << refused.err;
  std::string value = refused.err.substr(at + step.size());
  value = value.substr(0, value.find(','));
  ASSERT_EQ(value.substr(0, 2), "~/") << value;
  EXPECT_FALSE(Exists(w.dir / "2024/day05/input"));

  const RunResult stored =
      testsupport::Yulegrab({"getinput", "-y", "2024", "-d", "5"}, w.dir.path(),
                            {"HOME=" + home, "ELINKS_CONFDIR=" + home + value.substr(1)});
  EXPECT_EQ(stored.exit_code, 0) << stored.err;
  EXPECT_EQ(ReadFile(w.dir / "2024/day05/input"), kInput);
}

TEST_F(RealElinksTest, BadCertificatesFailBeforeTheCookieIsSent) {
  const std::string usage[] = {UsageOf("getinput"), UsageOf("getproblem")};
  for (Kind k : {kSelfSigned, kOtherHost}) {
    SCOPED_TRACE(kKindName[k]);
    Mount hosts = Mount::Bind(site_->Hosts(k), "/etc/hosts");
    ASSERT_TRUE(hosts.ok()) << hosts.error();

    // ELinks left to its stored configuration takes this peer and hands it
    // the user's cookie; the runs below would then succeed.
    const RunResult unchecked = Elinks({"-source", kSite + "/2024/day/5/input"});
    EXPECT_EQ(unchecked.exit_code, 0) << unchecked.err;
    EXPECT_EQ(unchecked.out, kInput);
    EXPECT_EQ(ReadFile(site_->Log(k)), "connect\nGET /2024/day/5/input session=" + kToken + "\n");

    for (int i = 0; i < 2; ++i) {
      const std::string command = i == 0 ? "getinput" : "getproblem";
      SCOPED_TRACE(command);
      WriteFile(site_->Log(k), "");
      Workspace w;
      const RunResult r = Yulegrab(w, {command, "-y", "2024", "-d", "5"});
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "Error: exit status 1\n" + usage[i]);
      // The fetch made the year and day directories and took them back.
      EXPECT_EQ(DirectoryNames(w.dir.path()), std::set<std::string>{"go.mod"});
      // ELinks reached this peer and gave up on it before any request.
      const std::string log = ReadFile(site_->Log(k));
      EXPECT_NE(log.find("connect\n"), std::string::npos) << log;
      EXPECT_EQ(log.find("GET"), std::string::npos) << log;
    }
  }
  EXPECT_EQ(ReadFile(site_->Log(kGood)), "");
}

TEST_F(RealElinksTest, TheStoredPageIsTheSameInEveryLocale) {
  // ELinks writes the page in the locale's charset and its own words in the
  // locale's language unless told otherwise: under LANG=C, or a locale that
  // is not installed, "Café" would come out as "Cafe". The page stored is
  // the same bytes in each, UTF-8, with ELinks' words in English.
  const std::vector<std::vector<std::string>> locales = {
      {"LANG=C.UTF-8"},
      {"LANG=C"},
      {"LANG=POSIX", "LC_ALL=C"},
      {"LANG=xx_YY.UTF-8"},
      {"LANG=fr_FR.UTF-8", "LANGUAGE=fr"},
      {"LANG=de_DE.ISO-8859-1", "LANGUAGE=de:fr"},
  };
  WriteFile(site_->FrontEnd(), "utf8-page");
  std::string first;
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale[0] + (locale.size() > 1 ? " " + locale[1] : ""));
    Workspace w;
    std::vector<std::string> env = site_->Env("home");
    env.insert(env.end(), locale.begin(), locale.end());
    const RunResult r =
        testsupport::Yulegrab({"getproblem", "-y", "2024", "-d", "5"}, w.dir.path(), env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string page = ReadFile(w.dir / "2024/day05/problem");
    EXPECT_NE(page.find("--- Day 5: Caf\xc3\xa9 Queue ---"), std::string::npos) << page;
    EXPECT_NE(page.find("na\xc3\xafve elves \xe2\x86\x92"), std::string::npos) << page;
    EXPECT_NE(page.find("\nReferences\n"), std::string::npos) << page;
    if (first.empty()) first = page;
    EXPECT_EQ(page, first);
  }
  unlink(site_->FrontEnd().c_str());
}

TEST_F(RealElinksTest, TheLocalFileRefusalIsReadInEveryLanguage) {
  // ELinks' catalogues would put its refusal line in French or German.
  const std::string refused =
      "the site sent ELinks to a local file instead of the puzzle input (ELinks refused to read "
      "it: nothing was stored)";
  WriteFile(site_->FrontEnd(), "redirect file:///etc/passwd");
  for (const std::string language : {"fr", "de", "ru"}) {
    SCOPED_TRACE(language);
    Workspace w;
    std::vector<std::string> env = site_->Env("home");
    env.insert(env.end(), {"LANG=C.UTF-8", "LANGUAGE=" + language});
    const RunResult r =
        testsupport::Yulegrab({"getinput", "-y", "2024", "-d", "5"}, w.dir.path(), env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Error: " + refused);
    EXPECT_EQ(DirectoryNames(w.dir.path()), std::set<std::string>{"go.mod"});
  }
  unlink(site_->FrontEnd().c_str());
}

// Runs yulegrab as Yulegrab does, under an address-space limit of
// limit_kib (as ulimit -v sets it; 0: none): its result and the most memory
// it held (KiB), itself alone, not ELinks. A run still going after
// kRunBound, far beyond any here, is ended (SIGTERM, which ends ELinks too),
// so that a fault fails the test in seconds rather than at the two minutes'
// limit.
constexpr std::chrono::seconds kRunBound{20};
RunResult YulegrabBounded(const std::vector<std::string>& args, const std::string& cwd,
                          const std::vector<std::string>& extra_env, rlim_t limit_kib = 0,
                          long* peak_kib = nullptr) {
  RunOptions o;
  o.args = args;
  o.cwd = cwd;
  for (const auto& e : extra_env) testsupport::SetEnv(o.env, e);
  TempDir logs;
  const std::string out = logs / "out", err = logs / "err";
  testsupport::ExecLine line(o);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in_fd = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (limit_kib > 0) {
      const rlimit limit{limit_kib * 1024, limit_kib * 1024};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (chdir(cwd.c_str()) != 0) _exit(126);
    testsupport::ExecLine::SetStreams(in_fd, out_fd, err_fd);
    line.Exec();
  }
  RunResult r;
  int status = 0;
  rusage usage{};
  const auto give_up = std::chrono::steady_clock::now() + kRunBound;
  for (bool ended = false;;) {
    const pid_t got = wait4(pid, &status, WNOHANG, &usage);
    if (got == pid || (got < 0 && errno != EINTR)) break;
    if (!ended && std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "yulegrab had not ended after " << kRunBound.count() << " s";
      testsupport::SignalStarted(pid, SIGTERM);
      ended = true;
    }
    usleep(1000);
  }
  if (peak_kib != nullptr) *peak_kib = usage.ru_maxrss;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

TEST_F(RealElinksTest, ARedirectToAnAddressElinksCannotFetchEndsAtOnce) {
  // ELinks 0.13 reports an internal error for each of these and hangs; the
  // run ends at once with a message of its own instead of the time limit's.
  // fsp: fails in ELinks itself, at once.
  const std::string stuck =
      "the site sent ELinks to an address it cannot fetch, such as mailto: (ELinks stopped with "
      "an internal error: nothing was stored)";
  const struct {
    std::string address;
    std::string message;
  } cases[] = {
      {"mailto:santa@example.com", stuck}, {"telnet://example.com/", stuck},
      {"gopher://example.com/", stuck},    {"irc://example.com/aoc", stuck},
      {"javascript:alert(1)", stuck},      {"fsp://example.com/x", "exit status 1"},
  };
  for (const auto& c : cases) {
    for (const std::string command : {"getinput", "getproblem"}) {
      SCOPED_TRACE(command + " sent to " + c.address);
      WriteFile(site_->FrontEnd(), "redirect " + c.address);
      Workspace w;
      const auto begin = std::chrono::steady_clock::now();
      const RunResult r =
          YulegrabBounded({command, "-y", "2024", "-d", "5"}, w.dir.path(), site_->Env("home"));
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - begin);
      RecordProperty(c.address.substr(0, c.address.find(':')) + "_" + command + "_ms",
                     std::to_string(took.count()));
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Error: " + c.message);
      EXPECT_EQ(DirectoryNames(w.dir.path()), std::set<std::string>{"go.mod"});
      if (HasFailure()) break;
    }
    if (HasFailure()) break;
  }
  unlink(site_->FrontEnd().c_str());
}

TEST_F(RealElinksTest, AnEndlessAnswerIsRefusedAtTheBound) {
  // A front end that sends without end: the run ends once the answer passes
  // 64 MiB, holding little more than that, and under an address-space limit
  // of about 1 GB (ulimit -v 1000000) it does not abort either.
  const std::string message =
      "the site's answer passed 64 MiB, far more than any puzzle input or page (nothing was "
      "stored)";
  // Nor under a wrapper such as valgrind.
  const bool plain_memory = kPlainMemory && std::getenv("YULEGRAB_TEST_WRAPPER") == nullptr;
  WriteFile(site_->FrontEnd(), "endless");
  for (const rlim_t limit : {rlim_t{1000000}, rlim_t{0}}) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE("ulimit -v " + std::to_string(limit) + (existing ? ", -f over a file" : ""));
      Workspace w;
      std::vector<std::string> args{"getinput", "-y", "2024", "-d", "5"};
      if (existing) {
        MakeDirs(w.dir / "2024/day05");
        WriteFile(w.dir / "2024/day05/input", "good bytes\n");
        args.push_back("-f");
      }
      long peak_kib = 0;
      const rlim_t applied = plain_memory ? limit : 0;
      const RunResult r =
          YulegrabBounded(args, w.dir.path(), site_->Env("home"), applied, &peak_kib);
      RecordProperty("peak_kib_" + std::to_string(limit), std::to_string(peak_kib));
      EXPECT_EQ(r.exit_code, 1) << r.err;
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Error: " + message);
      if (plain_memory) {
        EXPECT_GT(peak_kib, 64 << 10) << "it held less than the bound";
        EXPECT_LT(peak_kib, 80 << 10) << "it held far more than the bound";
      }
      const std::set<std::string> top =
          existing ? std::set<std::string>{"go.mod", "2024"} : std::set<std::string>{"go.mod"};
      EXPECT_EQ(DirectoryNames(w.dir.path()), top);
      if (existing) {
        EXPECT_EQ(ReadFile(w.dir / "2024/day05/input"), "good bytes\n");
      }
      if (HasFailure()) break;
    }
    if (HasFailure()) break;
  }
  unlink(site_->FrontEnd().c_str());
}

TEST_F(RealElinksTest, AFetchThatEndsWhileYulegrabIsStoppedIsStored) {
  // Stopped (SIGSTOP, as Ctrl-Z stops a job) just after it started ELinks,
  // yulegrab is resumed long after ELinks has finished: the input is stored.
  // (That time held past the limit does not count is the child-process
  // tests' to show, with a limit of a second.)
  Workspace w;
  RunOptions o;
  o.args = {"getinput", "-y", "2024", "-d", "5"};
  o.cwd = w.dir.path();
  for (const auto& e : site_->Env("home")) testsupport::SetEnv(o.env, e);
  WriteFile(site_->Log(kGood), "");
  const pid_t pid = testsupport::StartInBackground(o, w.dir / "log");
  ASSERT_GT(pid, 0);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadFile(site_->Log(kGood)).find("GET") == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    usleep(1000);
  }
  testsupport::SignalStarted(pid, SIGSTOP);
  // ELinks, in a session of its own, is not stopped with it, and ends.
  sleep(3);
  testsupport::SignalStarted(pid, SIGCONT);
  const int status = testsupport::WaitForExit(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(w.dir / "log");
  EXPECT_EQ(ReadFile(w.dir / "2024/day05/input"), kInput);
}

}  // namespace
