// Faults from outside, end to end: an ELinks that crashes with a core dump,
// closes its output early or floods its error stream; a file system that
// fills up or is read-only; cookie files that cannot be read or hold odd
// bytes and huge lines; a working directory that disappears; very long
// command lines. Each gets the right message and status, and nothing the
// user had is lost.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "support/clock_text.h"
#include "support/fake_elinks.h"
#include "support/namespaces.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Exists;
using testsupport::FakeElinks;
using testsupport::MakeDirs;
using testsupport::Mount;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;

// This is the conventional id of the unprivileged user on Linux. Root bypasses permission bits, so
// a test of those bits that is started as root runs the program under this id instead.
constexpr uid_t kNobody = 65534;

// Without a line feed find gives npos and substr returns the whole string, so an unterminated
// message is compared complete and not lost.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// Every entry under dir, recursively, as paths relative to it.
std::set<std::string> Entries(const std::string& dir, const std::string& prefix = "") {
  // A directory that is missing or cannot be opened gives the empty set, the same as an empty one.
  std::set<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // Both names must be skipped: following "." would recurse into the same directory without end.
    if (name == "." || name == "..") continue;
    out.insert(prefix + name);
    if (e->d_type == DT_DIR) {
      // The prefix carries the path so far into the recursion. For a directory that holds
      // day07/input, the result is "day07" and "day07/input". Symbolic links are listed but not
      // followed, because their type is not DT_DIR.
      for (const auto& sub : Entries(dir + "/" + name, prefix + name + "/")) out.insert(sub);
    }
  }
  closedir(d);
  return out;
}

// Whether the harness runs the program under a wrapper such as valgrind,
// which changes its memory use and its process tree.
bool Wrapped() {
  // A variable that is set but empty counts as no wrapper.
  const char* w = std::getenv("YULEGRAB_TEST_WRAPPER");
  return w != nullptr && *w != '\0';
}

// Runs o in a child of its own, so that the largest resident set among the
// processes it waited for is the run's alone: the program and its ELinks.
struct Measured {
  // The -1 values stay when no report arrives, so a comparison with exit status 0 fails and an
  // absent result cannot pass for success.
  int exit_code = -1;
  long max_rss_kib = -1;
  std::string out_head, err_head;  // the first bytes of each stream
  size_t out_size = 0;
};

Measured RunMeasured(const RunOptions& o) {
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
  platform::UniqueFd read_end(fds[0]), write_end(fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    read_end.Reset();
    const RunResult r = testsupport::Run(o);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const std::string report =
        std::to_string(r.exit_code) + "\n" + std::to_string(usage.ru_maxrss) + "\n" +
        std::to_string(r.out.size()) + "\n" + r.out.substr(0, 200) + '\0' + r.err.substr(0, 400);
    size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = write(write_end.get(), report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  write_end.Reset();
  std::string report;
  char buf[4096];
  ssize_t n;
  while ((n = read(read_end.get(), buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) report.append(buf, static_cast<size_t>(n));
  }
  read_end.Reset();
  int status = 0;
  waitpid(pid, &status, 0);
  Measured m;
  const size_t a = report.find('\n'), b = report.find('\n', a + 1), c = report.find('\n', b + 1);
  const size_t nul = report.find('\0', c + 1);
  if (nul == std::string::npos) {
    ADD_FAILURE() << "the measured run reported nothing";
    return m;
  }
  m.exit_code = std::atoi(report.substr(0, a).c_str());
  m.max_rss_kib = std::atol(report.substr(a + 1, b - a - 1).c_str());
  m.out_size = std::strtoul(report.substr(b + 1, c - b - 1).c_str(), nullptr, 10);
  m.out_head = report.substr(c + 1, nul - c - 1);
  m.err_head = report.substr(nul + 1);
  return m;
}

// --- ELinks misbehaving ------------------------------------------------------

class ElinksFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mask belongs to the process and is inherited by the program, so setting it makes file
    // modes independent of the shell that started the tests.
    umask(022);
    MakeDirs(root_ + "/2024/day05");
    WriteFile(root_ + "/go.mod", "module puzzles\n");
    MakeDirs(bin_);
  }

  // Makes "elinks" a shell script with this body.
  void ScriptElinks(const std::string& body) {
    // The mode needs the execute bits, as the program starts this file through PATH. Writing it
    // again replaces the former script, which lets one test go through several bodies.
    WriteFile(bin_ + "/elinks", "#!/bin/sh\n" + body, 0755);
  }

  RunOptions Options(const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    o.cwd = root_;
    // The script's directory comes first, so it wins over an installed ELinks. The system
    // directories follow because the scripts call head, tr, sleep and rm. A test must write its
    // script before it runs the program, or the search goes on to those directories.
    testsupport::SetEnv(o.env, "PATH=" + bin_ + ":/usr/bin:/bin");
    return o;
  }

  RunResult Fetch(const std::vector<std::string>& args) { return testsupport::Run(Options(args)); }

  // A failed run prints nothing on standard output; the message is the first line on standard
  // error and the command's usage comes after it. The cuts to 300 bytes keep a flood of errors out
  // of the test log.
  static void ExpectFailure(const RunResult& r, const std::string& message) {
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(FirstLine(r.err), "Error: " + message) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("\nUsage:\n"), std::string::npos) << r.err.substr(0, 300);
  }

  // The order of these members matters: root_ and bin_ are initialised from tmp_, so it has to be
  // declared before them.
  TempDir tmp_;
  std::string root_ = tmp_ / "puzzles";
  std::string bin_ = tmp_ / "bin";
};

// Runs the script directly, as the program would, and tells whether the
// system wrote a core dump for it: that depends on the machine's limits and
// core pattern, and the message must say what the system says.
bool SystemDumpsCore(const std::string& script, const std::string& cwd) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The probe's "half a page" and anything else it prints go to the null device, so they do not
    // mix with the output of the tests.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, 1);
    dup2(null, 2);
    // Both failure statuses are normal exits, not signals, so a probe that could not start is
    // caught by the expectation below and not taken for a crash without a dump.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execl(script.c_str(), script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "the probe did not crash";
  // WCOREDUMP has a meaning only for a process ended by a signal, so WIFSIGNALED is tested first.
  return WIFSIGNALED(status) && WCOREDUMP(status);
}

TEST_F(ElinksFaultTest, SegmentationFaultWithCoreDumpAllowed) {
  WriteFile(root_ + "/2024/day05/problem", "old page");
  // Half a page, then a crash with core dumps allowed as far as the hard limit goes.
  ScriptElinks(
      "printf 'half a page'\nulimit -c unlimited 2>/dev/null || ulimit -c \"$(ulimit -H -c)\"\n"
      "kill -SEGV $$\n");
  const bool core = SystemDumpsCore(bin_ + "/elinks", root_);
  const RunResult r = Fetch({"getproblem", "-f", "-y", "2024", "-d", "5"});
  ExpectFailure(r, std::string("signal: segmentation fault") + (core ? " (core dumped)" : ""));
  EXPECT_EQ(ReadFile(root_ + "/2024/day05/problem"), "old page");
  for (const auto& e : Entries(root_ + "/2024")) EXPECT_EQ(e.find(".tmp"), std::string::npos) << e;
}

TEST_F(ElinksFaultTest, OutputClosedEarlyWhileErrorsGoOn) {
  struct Case {
    const char* name;
    std::string after_close;  // shell code run once standard output is closed
    std::string message;      // "" for success
  };
  const Case cases[] = {
      {"8 MiB of errors after the output", "head -c 8388608 /dev/zero >&2\nexit 0\n", ""},
      {"errors for a while before the end",
       "i=0\nwhile [ $i -lt 40 ]; do echo still working >&2; sleep 0.01; i=$((i+1)); done\nexit "
       "0\n",
       ""},
      {"failure after the output was closed", "head -c 1048576 /dev/zero >&2\nexit 3\n",
       "exit status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(root_ + "/2024/day05/input", "old input");
    ScriptElinks("printf 'first part\\n'\nexec >&-\n" + c.after_close);
    const RunResult r = Fetch({"getinput", "--force", "-y", "2024", "-d", "5"});
    if (c.message.empty()) {
      EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 300);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(ReadFile(root_ + "/2024/day05/input"), "first part\n");
    } else {
      ExpectFailure(r, c.message);
      EXPECT_EQ(r.err.find("still"), std::string::npos);
      EXPECT_EQ(ReadFile(root_ + "/2024/day05/input"), "old input");
    }
    EXPECT_EQ(Entries(root_ + "/2024/day05"), std::set<std::string>{"input"});
  }
}

TEST_F(ElinksFaultTest, SixtyFourMebibytesOnStandardErrorOnly) {
  ScriptElinks("echo 1\nhead -c 67108864 /dev/zero | tr '\\000' e >&2\nexit 0\n");
  const Measured m = RunMeasured(Options({"getinput", "-y", "2024", "-d", "6"}));
  EXPECT_EQ(m.exit_code, 0) << m.err_head;
  EXPECT_EQ(m.err_head, "") << "ELinks' errors are never shown";
  EXPECT_EQ(m.out_size, 0u);
  EXPECT_EQ(ReadFile(root_ + "/2024/day06/input"), "1\n");
  // Thrown away as it arrives, not kept: well below the 64 MiB that went by.
  if (!Wrapped()) {
    EXPECT_LT(m.max_rss_kib, 48 * 1024) << "KiB at the peak";
  }
}

TEST_F(ElinksFaultTest, DirectoriesRemovedWhileElinksRuns) {
  struct Case {
    const char* name;
    std::string removed;  // under the root
  };
  const Case cases[] = {{"the day directory", "/2024/day05"}, {"the whole workspace", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDirs(root_ + "/2024/day05");
    WriteFile(root_ + "/go.mod", "");
    ScriptElinks("printf 'page\\n'\nrm -rf \"" + root_ + c.removed + "\"\n");
    const RunResult r = Fetch({"getinput", "-y", "2024", "-d", "5"});
    ExpectFailure(r, "open " + root_ + "/2024/day05//input: no such file or directory");
    EXPECT_FALSE(Exists(root_ + "/2024/day05")) << "nothing is made again";
  }
}

TEST_F(ElinksFaultTest, WhatOthersPutInNewDirectoriesMeanwhileStays) {
  // While ELinks runs, someone else writes into the directories this run
  // made; the failed fetch takes back only those still empty.
  struct Case {
    const char* written;         // under the root, by the script
    std::set<std::string> left;  // under root/2031 afterwards
  };
  const Case cases[] = {
      {"2031/day05/notes", {"day05", "day05/notes"}},
      {"2031/README", {"README"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::filesystem::remove_all(root_ + "/2031");
    ScriptElinks("echo mine >\"" + root_ + "/" + c.written + "\"\nexit 4\n");
    ExpectFailure(Fetch({"getinput", "-y", "2031", "-d", "5"}), "exit status 4");
    EXPECT_EQ(Entries(root_ + "/2031"), c.left);
    EXPECT_EQ(ReadFile(root_ + "/" + c.written), "mine\n");
  }
}

// --- Full and read-only file systems -----------------------------------------

class FileSystemFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    umask(022);
    // The year directory serves as the mount point in the tests that mount a file system of their
    // own.
    MakeDirs(root_ + "/2024");
    WriteFile(root_ + "/go.mod", "");
  }

  RunOptions Options(const std::vector<std::string>& args) {
    RunOptions o;
    o.args = args;
    o.cwd = root_;
    testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake_.EnvEntry());
    return o;
  }

  // Root may write anywhere; a permission test runs the program as nobody.
  void AsUnprivileged(RunOptions& o) {
    // An ordinary user is already bound by permission bits, so the run needs no change of user.
    if (geteuid() != 0) return;
    // The other user must be able to pass through the temporary directory to reach the workspace
    // and the fake. A failed assertion here returns from this helper alone; the calling test goes
    // on, marked as failed.
    ASSERT_EQ(chmod(tmp_.path().c_str(), 0755), 0);
    fake_.AllowAnyUser();
    o.uid = static_cast<int>(kNobody);
  }

  bool EnterNamespace() {
    // An empty reason means success. Otherwise it is kept so that the test can name it when it
    // skips.
    why_ = testsupport::EnterPrivateNamespaces(false);
    return why_.empty();
  }

  TempDir tmp_;
  std::string root_ = tmp_ / "puzzles";
  FakeElinks fake_;
  std::string why_;
};

TEST_F(FileSystemFaultTest, DiskFullWithoutForceLeavesNoFile) {
  if (!EnterNamespace()) GTEST_SKIP() << "cannot make a private mount namespace: " << why_;
  Mount small = Mount::Tmpfs(root_ + "/2024", 256 << 10);
  if (!small.ok()) GTEST_SKIP() << small.error();
  // Material for both commands: a title line, and the line break at the end.
  fake_.SetOutput("--- Day 7: x ---\n" + std::string(1 << 20, 'x') + "\n");
  for (const char* command : {"getinput", "getproblem"}) {
    SCOPED_TRACE(command);
    const RunResult r = testsupport::Run(Options({command, "-y", "2024", "-d", "7"}));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(FirstLine(r.err), "Error: write " + root_ + "/2024/day07//" +
                                    (std::string(command) == "getinput" ? "input" : "problem") +
                                    ": no space left on device");
    // No file, whole or cut, no temporary, and the new day directory is taken back.
    EXPECT_EQ(Entries(root_ + "/2024"), std::set<std::string>{});
  }
}

TEST_F(FileSystemFaultTest, NoInodeForATemporaryFile) {
  if (!EnterNamespace()) GTEST_SKIP() << "cannot make a private mount namespace: " << why_;
  // Inodes for the mount's root, the day directory and the input alone: the
  // temporary file cannot be created. Whether or not the new bytes would
  // fit, the old file is kept and the write fails.
  struct Case {
    long size;
    size_t output;
  };
  const Case cases[] = {{8 << 20, 1000}, {256 << 10, 1 << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Mount small = Mount::Tmpfs(root_ + "/2024", c.size, "nr_inodes=3");
    if (!small.ok()) GTEST_SKIP() << small.error();
    MakeDirs(root_ + "/2024/day07");
    WriteFile(root_ + "/2024/day07/input", "old input");
    fake_.Reset();
    fake_.SetOutput(std::string(c.output - 1, 'n') + "\n");
    const RunResult r = testsupport::Run(Options({"getinput", "--force", "-y", "2024", "-d", "7"}));
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(FirstLine(r.err),
              "Error: write " + root_ + "/2024/day07//input: no space left on device");
    EXPECT_EQ(ReadFile(root_ + "/2024/day07/input"), "old input");
    EXPECT_EQ(Entries(root_ + "/2024"), (std::set<std::string>{"day07", "day07/input"}));
  }
}

TEST_F(FileSystemFaultTest, ReadOnlyYearDirectory) {
  MakeDirs(root_ + "/2024/day06");
  ASSERT_EQ(chmod((root_ + "/2024/day06").c_str(), 0777), 0);
  ASSERT_EQ(chmod((root_ + "/2024").c_str(), 0555), 0);
  fake_.SetOutput("new input\n");
  struct Case {
    const char* day;
    std::string message;  // "" for success
  };
  const Case cases[] = {
      {"5", "error creating directory: mkdir " + root_ + "/2024/day05/: permission denied"},
      {"6", ""},  // the day directory exists and may be written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    fake_.Reset();
    fake_.SetOutput("new input\n");
    RunOptions o = Options({"getinput", "-y", "2024", "-d", c.day});
    AsUnprivileged(o);
    const RunResult r = testsupport::Run(o);
    if (c.message.empty()) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(ReadFile(root_ + "/2024/day06/input"), "new input\n");
    } else {
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(FirstLine(r.err), "Error: " + c.message);
      EXPECT_FALSE(fake_.Ran()) << "directories come before the download";
    }
  }
  EXPECT_EQ(Entries(root_ + "/2024"), (std::set<std::string>{"day06", "day06/input"}));
  chmod((root_ + "/2024").c_str(), 0755);
}

TEST_F(FileSystemFaultTest, ReadOnlyMountedYearDirectory) {
  if (!EnterNamespace()) GTEST_SKIP() << "cannot make a private mount namespace: " << why_;
  MakeDirs(root_ + "/2024/day05");
  WriteFile(root_ + "/2024/day05/input", "old input");
  Mount bound = Mount::Bind(root_ + "/2024", root_ + "/2024");
  if (!bound.ok()) GTEST_SKIP() << bound.error();
  ASSERT_EQ(
      mount(nullptr, (root_ + "/2024").c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
      0)
      << strerror(errno);
  fake_.SetOutput("new input\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    bool elinks_runs;
  };
  const Case cases[] = {
      {"a new day",
       {"getinput", "-y", "2024", "-d", "6"},
       "error creating directory: mkdir " + root_ + "/2024/day06/: read-only file system",
       false},
      {"an existing input, forced",
       {"getinput", "-f", "-y", "2024", "-d", "5"},
       "open " + root_ + "/2024/day05//input: read-only file system",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    fake_.SetOutput("new input\n");
    const RunResult r = testsupport::Run(Options(c.args));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(FirstLine(r.err), "Error: " + c.message);
    EXPECT_EQ(fake_.Ran(), c.elinks_runs);
  }
  EXPECT_EQ(ReadFile(root_ + "/2024/day05/input"), "old input");
  EXPECT_EQ(Entries(root_ + "/2024"), (std::set<std::string>{"day05", "day05/input"}));
}

// --- Cookie files ------------------------------------------------------------

std::string CookieLine(const std::string& token) {
  // The name is the first of eight fields with tabs between them and the token is the second. The
  // token goes in unescaped, so a tab or line feed in it would move the later fields.
  return "session\t" + token + "\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0\n";
}

class CookieFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    umask(022);
    MakeDirs(tmp_ / "work");
    MakeDirs(tmp_ / "a/elinks");
    MakeDirs(tmp_ / "b/elinks");
  }

  // `session` with the cookie files a/elinks/cookies, then b/elinks/cookies.
  RunOptions Session() {
    RunOptions o;
    o.args = {"session"};
    o.cwd = tmp_ / "work";
    testsupport::SetEnv(o.env, "XDG_CONFIG_HOME=" + (tmp_ / "a"));
    testsupport::SetEnv(o.env, "XDG_CONFIG_DIRS=" + (tmp_ / "b"));
    return o;
  }

  TempDir tmp_;
};

TEST_F(CookieFaultTest, UnreadableFileIsPassedOver) {
  WriteFile(tmp_ / "a/elinks/cookies", CookieLine("readable"));
  // Mode 0000 denies reading even to the owner but not to root, hence the change of user below.
  WriteFile(tmp_ / "b/elinks/cookies", CookieLine("secret"), 0000);
  RunOptions o = Session();
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(tmp_.path().c_str(), 0755), 0);
    o.uid = static_cast<int>(kNobody);
  }
  const RunResult r = testsupport::Run(o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "readable\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CookieFaultTest, OddBytesAndHugeLines) {
  using namespace std::string_literals;
  const std::string mib(1 << 20, 'v');
  struct Case {
    const char* name;
    std::string content;
    std::string want;
  };
  const Case cases[] = {
      {"NUL inside the value is kept", CookieLine("ab\0cd"s), "ab\0cd"s},
      {"NUL in the name does not match", "sess\0ion\tx\tadventofcode.com\t/\td\t1\t0\t0\n"s, ""},
      {"NUL-filled line before a match", std::string(100, '\0') + "\n" + CookieLine("after"),
       "after"},
      {"a 1 MiB token", CookieLine(mib), mib},
      {"a 1 MiB token without a final line feed",
       "session\t" + mib + "\tadventofcode.com\t/\td\t1\t0\t0", mib},
      {"a 1 MiB other field", "session\tshort\tadventofcode.com\t" + mib + "\td\t1\t0\t0\n",
       "short"},
      {"a 1 MiB line with too many fields",
       "session\tno\tadventofcode.com" + std::string(1 << 20, '\t') + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(tmp_ / "b/elinks/cookies", c.content);
    const RunResult r = testsupport::Run(Session());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out == c.want + "\n") << r.out.size() << " bytes: " << r.out.substr(0, 40);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CookieFaultTest, SixtyFourMebibyteLineBeforeTheToken) {
  {
    // Written in pieces: the test need not hold the file either.
    const std::string path = tmp_ / "a/elinks/cookies";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    const std::string piece(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) fwrite(piece.data(), 1, piece.size(), f);
    // The 64 pieces hold no line feed and form one line of 64 MiB; the line feed at the front of
    // the tail ends it, so the cookie starts a line of its own.
    const std::string tail = "\n" + CookieLine("after the long line");
    fwrite(tail.data(), 1, tail.size(), f);
    // Closing flushes what stdio still holds, so it has to happen before the program reads the
    // file.
    fclose(f);
  }
  const RunResult r = testsupport::Run(Session());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "after the long line\n");
  EXPECT_EQ(r.err, "");
}

// --- The working directory ---------------------------------------------------

TEST(RemovedDirectoryTest, WorkingDirectoryRemovedBeforeTheRun) {
  TempDir t;
  FakeElinks fake;
  fake.SetOutput("page\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out, err;
  };
  const Case cases[] = {
      {{"getinput", "-y", "2024", "-d", "5"}, 1, "", "Error: getwd: no such file or directory\n"},
      {{"getproblem", "-f"}, 1, "", "Error: getwd: no such file or directory\n"},
      // Relative cookie paths lead nowhere: no token, and no error either.
      {{"session"}, 0, "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    MakeDirs(t / "gone");
    WriteFile(t / "gone/go.mod", "");
    RunOptions o;
    o.program = "/bin/sh";
    o.argv0 = "sh";
    o.args = {"-c", "cd \"$1\" && rm -r \"$1\" && shift 2 && exec \"$0\" \"$@\"", YULEGRAB_BINARY,
              t / "gone", "unused"};
    o.args.insert(o.args.end(), c.args.begin(), c.args.end());
    testsupport::SetEnv(o.env, "PATH=" + fake.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake.EnvEntry());
    testsupport::SetEnv(o.env, "XDG_CONFIG_HOME=rel");
    testsupport::SetEnv(o.env, "XDG_CONFIG_DIRS=rel2");
    const RunResult r = testsupport::Run(o);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fake.Ran());
  }
}

// --- Very long command lines -------------------------------------------------

TEST(LongCommandLineTest, TenThousandWords) {
  TempDir t;
  WriteFile(t / "go.mod", "");
  FakeElinks fake;
  fake.SetOutput("page\n");
  const auto words = [](std::vector<std::string> head, size_t n, std::vector<std::string> each,
                        std::vector<std::string> tail = {}) {
    while (head.size() + tail.size() + each.size() <= n)
      head.insert(head.end(), each.begin(), each.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const auto today = [&](const testsupport::UtcDate& date) {
    return t.path() + "/" + date.DayDirectory() + "\n";
  };

  // The completion request: options already given drop out of the candidates.
  RunOptions complete;
  complete.args = words({"__complete", "getinput"}, 10000, {"-d", "5"}, {"-"});
  RunResult r = testsupport::Run(complete);
  EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 200);
  EXPECT_EQ(r.out,
            "--session\tAdvent of Code Session Token\n"
            "--force\tForce overwriting an existing input file.\n"
            "-f\tForce overwriting an existing input file.\n"
            "--help\thelp for getinput\n"
            "-h\thelp for getinput\n"
            "--year\tSpecify a year to get the input file for.\n"
            "-y\tSpecify a year to get the input file for.\n"
            ":4\n");

  // Positional words after a command are ignored.
  const testsupport::UtcDate before = testsupport::UtcToday();
  r = testsupport::Yulegrab(words({"today"}, 10000, {"extra"}), t.path());
  EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 200);
  EXPECT_EQ(r.out, testsupport::ForDateOfRun(r.out, before, today));

  // An unknown help topic of 10,000 words lists them all.
  r = testsupport::Yulegrab(words({"help"}, 10000, {"bogus"}), t.path());
  EXPECT_EQ(r.exit_code, 0);
  std::string list = "Unknown help topic [`bogus`";
  for (int i = 1; i < 9999; ++i) list += " `bogus`";
  EXPECT_TRUE(FirstLine(r.err) == list + "]") << FirstLine(r.err).substr(0, 100);

  // 10,000 options, the last value counting, then a real download.
  r = testsupport::Yulegrab(words({"getinput"}, 10000, {"-fd", "1"}, {"-y", "2024", "--day=9"}),
                            t.path(), {"PATH=" + fake.bin() + ":/usr/bin:/bin", fake.EnvEntry()});
  EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 200);
  EXPECT_EQ(fake.Argv(),
            (std::vector<std::string>{"elinks", "-anonymous", "1", "-eval",
                                      "set connection.ssl.cert_verify = 1", "-eval",
                                      "set ui.language = \"English\"", "-dump-charset", "UTF-8",
                                      "-source", "https://adventofcode.com/2024/day/9/input"}));
  EXPECT_EQ(ReadFile(t / "2024/day09/input"), "page\n");
}

}  // namespace
