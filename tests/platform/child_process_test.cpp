#include "platform/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/background.h"
#include "support/status_text.h"
#include "support/temp_dir.h"

namespace {

using testsupport::StatusText;
using testsupport::TempDir;
using testsupport::WriteFile;

// Far beyond any run here: the tests of the bound pass their own.
constexpr platform::RunLimits kNoLimit{std::chrono::minutes(10), "timed out"};

// Runs a shell script through CaptureOutput; "sh" is $0 and extra are $1...
platform::Status Sh(const std::string& script, std::string* out,
                    const std::vector<std::string>& extra = {},
                    const platform::RunLimits& limit = kNoLimit) {
  std::vector<std::string> argv{"sh", "-c", script, "sh"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const platform::InterruptScope interrupt;
  return platform::CaptureOutput("/bin/sh", argv, limit, interrupt, out);
}

std::set<int> OpenFds() {
  std::set<int> fds;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return fds;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') fds.insert(std::atoi(e->d_name));
  }
  fds.erase(dirfd(d));
  closedir(d);
  return fds;
}

// Every child has been reaped: this process has none left at all.
void ExpectNoChildren() {
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(CaptureOutputTest, KeepsStandardOutputExactly) {
  std::string out;
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  TempDir tmp;
  WriteFile(tmp / "bytes", bytes);
  // Standard error is read and dropped, standard output is kept byte for byte.
  const std::string script = "echo noise >&2; cat \"$1\"; echo more noise >&2";
  ASSERT_EQ(StatusText(Sh(script, &out, {tmp / "bytes"})), "ok");
  EXPECT_EQ(out, bytes);

  ASSERT_EQ(StatusText(Sh("true", &out)), "ok");
  EXPECT_EQ(out, "");
  ExpectNoChildren();
}

TEST(CaptureOutputTest, PassesArgumentsWithoutAShell) {
  const std::vector<std::string> args{"two words", "$HOME", "*", "'q'\"", "", "-x"};
  std::string out;
  ASSERT_EQ(StatusText(Sh("for a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done", &out, args)),
            "ok");
  EXPECT_EQ(out, "[sh][two words][$HOME][*]['q'\"][][-x]");
}

TEST(CaptureOutputTest, ChildSeesNullInputOurEnvironmentAndDirectory) {
  ASSERT_EQ(setenv("YULEGRAB_CHILD_TEST", "value with spaces", 1), 0);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string out;
  const std::string script =
      "readlink /proc/self/fd/0; printf '%s\\n' \"$YULEGRAB_CHILD_TEST\"; pwd -P";
  ASSERT_EQ(StatusText(Sh(script, &out)), "ok");
  unsetenv("YULEGRAB_CHILD_TEST");
  char* real = realpath(cwd, nullptr);
  EXPECT_EQ(out, "/dev/null\nvalue with spaces\n" + std::string(real) + "\n");
  free(real);
}

TEST(CaptureOutputTest, LeaksNoDescriptorsIntoTheChildOrHere) {
  // What a child may legitimately get: its three streams and whatever this
  // process itself holds open without close-on-exec.
  std::set<int> inherited{0, 1, 2};
  for (int fd : OpenFds()) {
    if (fd > 2 && (fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) inherited.insert(fd);
  }
  const std::set<int> before = OpenFds();
  std::string captured;
  // ls, a child of the shell, lists the shell's descriptors from outside.
  ASSERT_EQ(StatusText(Sh("ls /proc/$$/fd", &captured)), "ok");
  const std::string& out = captured;
  std::set<int> seen;
  for (size_t pos = 0; pos < out.size();) {
    seen.insert(std::atoi(out.c_str() + pos));
    pos = out.find('\n', pos);
    if (pos == std::string::npos) break;
    ++pos;
  }
  EXPECT_EQ(seen, inherited) << out;
  ASSERT_TRUE(Sh("exit 1", &captured).failed());
  EXPECT_EQ(OpenFds(), before);
}

TEST(CaptureOutputTest, ReportsHowTheChildEnded) {
  struct Case {
    std::string script;
    std::string want;
  };
  const Case cases[] = {
      {"exit 3", "exit status 3"},
      {"exit 255", "exit status 255"},
      {"echo partial; exit 1", "exit status 1"},
      {"kill -KILL $$", "signal: killed"},
      {"kill -TERM $$", "signal: terminated"},
      {"kill -HUP $$", "signal: hangup"},
      {"kill -USR1 $$", "signal: user defined signal 1"},
      {"ulimit -c 0; kill -SEGV $$", "signal: segmentation fault"},
      {"ulimit -c 0; kill -ABRT $$", "signal: aborted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string out;
    platform::Status s = Sh(c.script, &out);
    ASSERT_TRUE(s.failed());
    EXPECT_EQ(s.error().message(), c.want);
    EXPECT_EQ(out.size(), 0u) << "nothing is handed over from a failed run";
  }
  ExpectNoChildren();
}

TEST(CaptureOutputTest, ReportsACoreDump) {
  std::ifstream pattern_file("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(pattern_file, pattern);
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  if (pattern.empty() || pattern[0] == '|' || pattern.find('/') != std::string::npos ||
      core.rlim_max == 0) {
    GTEST_SKIP() << "this machine does not write core files into the working directory "
                    "(core_pattern \""
                 << pattern << "\")";
  }
  TempDir tmp;
  std::string out;
  platform::Status s = Sh("cd \"$1\" && ulimit -c unlimited && kill -SEGV $$", &out, {tmp.path()});
  ASSERT_TRUE(s.failed());
  EXPECT_EQ(s.error().message(), "signal: segmentation fault (core dumped)");
}

TEST(CaptureOutputTest, ReportsAStartTheSystemRefuses) {
  TempDir tmp;
  WriteFile(tmp / "garbage", "not a program\n", 0755);
  struct Case {
    std::string path;
    std::string want;
  };
  const Case cases[] = {
      {tmp / "garbage", "fork/exec " + (tmp / "garbage") + ": exec format error"},
      {tmp / "missing", "fork/exec " + (tmp / "missing") + ": no such file or directory"},
      {tmp.path(), "fork/exec " + tmp.path() + ": permission denied"},
  };
  for (const Case& c : cases) {
    std::string out;
    const platform::InterruptScope interrupt;
    platform::Status s = platform::CaptureOutput(c.path, {"x"}, kNoLimit, interrupt, &out);
    ASSERT_TRUE(s.failed()) << c.path;
    EXPECT_EQ(s.error().message(), c.want);
    EXPECT_EQ(out.size(), 0u) << "nothing is handed over from a failed run";
  }
  ExpectNoChildren();
}

TEST(CaptureOutputTest, DrainsBothStreamsAtOnce) {
  // Either stream alone overfills a pipe many times over, and the order
  // (error, output, error) blocks a reader that drains one stream to its end
  // before looking at the other.
  // A reader that deadlocks shows as a killed child after a minute, not a hang.
  const std::string script =
      "exec timeout -s KILL 60 sh -c 'head -c 4194304 /dev/zero >&2;"
      "yes 0123456789abcdef | head -c 8388608; head -c 4194304 /dev/zero >&2'";
  std::string captured;
  ASSERT_EQ(StatusText(Sh(script, &captured)), "ok");
  const std::string& out = captured;
  ASSERT_EQ(out.size(), 8u << 20);
  std::string line = "0123456789abcdef\n";
  for (size_t i = 0; i < out.size(); i += 1 << 16) {
    ASSERT_EQ(out[i], line[i % line.size()]) << "at " << i;
  }
  EXPECT_EQ(out.substr(out.size() - 9), line.substr((out.size() - 9) % line.size(), 9));
}

// Runs CaptureOutput in a child process of its own, whose signals cannot
// disturb the test runner, once SIGTERM has been caught; the child exits 1
// unless the capture said "interrupted". Returns its wait status.
int CaptureAfterASignal(const std::string& path, std::vector<std::string> argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGTERM, SIG_DFL);
    {
      const platform::InterruptScope interrupt;
      raise(SIGTERM);
      std::string out;
      const platform::Status s =
          platform::CaptureOutput(path, std::move(argv), kNoLimit, interrupt, &out);
      if (StatusText(s) != "interrupted") _exit(1);
    }
    _exit(2);  // not reached: the scope's end raises SIGTERM
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

TEST(CaptureOutputTest, NothingStartsAfterASignal) {
  TempDir tmp;
  const int status = CaptureAfterASignal("/bin/sh", {"sh", "-c", "touch \"$0\"", tmp / "started"});
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(testsupport::Exists(tmp / "started"));
}

TEST(CaptureOutputTest, ASignalBeforeTheStartWinsOverAFailedStart) {
  // Once a signal has been caught nothing is tried: a program that could not
  // be started is no other failure than one that could.
  for (const std::string path : {"/nonexistent/elinks", "/dev/null"}) {
    SCOPED_TRACE(path);
    const int status = CaptureAfterASignal(path, {"elinks"});
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  }
}

TEST(CaptureOutputTest, TheChildLeadsASessionOfItsOwnWithoutATerminal) {
  // /proc/<pid>/stat: pid (comm) state ppid pgrp session tty_nr ...
  std::string out;
  ASSERT_EQ(StatusText(Sh("exec cat /proc/$$/stat", &out)), "ok");
  std::istringstream fields(out.substr(out.rfind(')') + 2));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0, tty = -1;
  fields >> state >> ppid >> pgrp >> session >> tty;
  const long pid = std::atol(out.c_str());
  EXPECT_EQ(ppid, getpid());
  EXPECT_EQ(pgrp, pid);
  EXPECT_EQ(session, pid);
  EXPECT_EQ(tty, 0);
}

TEST(CaptureOutputTest, WhatTheChildForksEndsWithIt) {
  // A process the child leaves behind, deaf to the polite signals and away
  // from the output streams, is killed and reaped before the call returns:
  // after a clean exit, a failed one, and a stop at the limit. Its pid goes
  // to a file, since a failure hands no output over.
  const std::string leave = "(trap '' TERM INT HUP; exec sleep 30) >&- 2>&- & echo $! >\"$0\"; ";
  const struct {
    const char* end;
    const char* want;
  } cases[] = {
      {"exit 0", "ok"},
      {"exit 3", "exit status 3"},
      {"exec sleep 30", "timed out"},
  };
  const platform::RunLimits limit{std::chrono::milliseconds(500), "timed out"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    TempDir tmp;
    std::string out;
    const platform::InterruptScope interrupt;
    EXPECT_EQ(StatusText(platform::CaptureOutput(
                  "/bin/sh", {"sh", "-c", leave + c.end, tmp / "pid"}, limit, interrupt, &out)),
              c.want);
    const pid_t left = std::atoi(testsupport::ReadFile(tmp / "pid").c_str());
    ASSERT_GT(left, 0);
    errno = 0;
    EXPECT_TRUE(kill(left, 0) == -1 && errno == ESRCH) << "the process it forked is still there";
    if (kill(left, SIGKILL) == 0) waitpid(left, nullptr, 0);
    ExpectNoChildren();
  }
}

TEST(CaptureOutputTest, KeepsTheStartOfStandardError) {
  // Enough for a program's messages, whether it succeeds or fails; a flood is
  // drained all the same, and standard output stays whole.
  const std::string flood = "head -c 100000 /dev/zero | tr '\\0' x >&2; ";
  const struct {
    std::string script;
    std::string status;
    std::string errors;
  } cases[] = {
      {"echo 'ELinks: a message' >&2; echo out", "ok", "ELinks: a message\n"},
      {"echo 'ELinks: a message' >&2; exit 1", "exit status 1", "ELinks: a message\n"},
      {"echo first >&2; " + flood + "echo out", "ok", "first\n" + std::string(4096 - 6, 'x')},
      {"echo out", "ok", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string out;
    std::string errors = "untouched";
    const platform::InterruptScope interrupt;
    EXPECT_EQ(StatusText(platform::CaptureOutput("/bin/sh", {"sh", "-c", c.script}, kNoLimit,
                                                 interrupt, &out, &errors)),
              c.status);
    EXPECT_EQ(errors, c.errors);
    if (c.status == "ok") {
      EXPECT_EQ(out, "out\n");
    }
  }
}

TEST(CaptureOutputTest, AChildStillRunningAtTheLimitIsStoppedAndReaped) {
  // A child that never ends in any of the ways a stalled ELinks can: with its
  // output open, with its output closed, or deaf to SIGTERM. Each is stopped
  // once the limit has passed, reaped, and its output is not handed over.
  // Without the bound each would run for a minute.
  using std::chrono::milliseconds;
  // The bound on output only ends a writer that the time limit fails to.
  const platform::RunLimits limit{milliseconds(300), "the site did not finish answering",
                                  size_t{16} << 20, "too much"};
  struct Case {
    const char* name;
    std::string script;
    milliseconds at_least;  // the limit, and the grace period for a child deaf to SIGTERM
  };
  const Case cases[] = {
      {"output open", "echo part; exec sleep 60", milliseconds(300)},
      {"output closed", "echo part; exec sleep 60 >&- 2>&-", milliseconds(300)},
      {"deaf to SIGTERM", "trap '' TERM; echo part; exec sleep 60", milliseconds(2300)},
      {"writing without pause", "while :; do echo part; done", milliseconds(300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "untouched";
    const auto begin = std::chrono::steady_clock::now();
    const platform::Status s = Sh(c.script, &out, {}, limit);
    const auto took =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - begin);
    EXPECT_EQ(StatusText(s), "the site did not finish answering");
    EXPECT_EQ(out, "untouched");
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.at_least + milliseconds(5000)) << "the child ran on";
    ExpectNoChildren();
  }
}

TEST(CaptureOutputTest, AChildThatEndsWithinTheLimitIsNotCut) {
  // Output that pauses, and a child that lingers after closing its output: both
  // end before the limit, and the run is whole.
  const platform::RunLimits limit{std::chrono::milliseconds(3000), "timed out"};
  struct Case {
    std::string script;
    std::string want;
  };
  const Case cases[] = {
      {"echo one; sleep 0.3; echo two", "one\ntwo\n"},
      {"echo one; exec >&- 2>&-; sleep 0.3", "one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string out;
    ASSERT_EQ(StatusText(Sh(c.script, &out, {}, limit)), "ok");
    EXPECT_EQ(out, c.want);
  }
  std::string out;
  EXPECT_EQ(StatusText(Sh("echo one; exec >&- 2>&-; exit 4", &out, {}, limit)), "exit status 4");
  ExpectNoChildren();
}

TEST(CaptureOutputTest, AChildThatHasExitedEndsTheRunWhateverHoldsItsOutput) {
  // What the child leaves behind keeps its output streams open, and writes to
  // them later; the run ends with the child all the same, with what the child
  // wrote and its status.
  const platform::RunLimits limit{std::chrono::milliseconds(3000), "timed out"};
  const std::string leave = "(trap '' TERM INT HUP; sleep 5; echo late) & echo out; ";
  const struct {
    std::string end;
    std::string want;
  } cases[] = {
      {"exit 0", "ok"},
      {"exit 3", "exit status 3"},
      {"echo more >&2; exit 0", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    std::string out;
    EXPECT_EQ(StatusText(Sh(leave + c.end, &out, {}, limit)), c.want);
    if (c.want == "ok") {
      EXPECT_EQ(out, "out\n");
    }
    ExpectNoChildren();
  }
}

TEST(CaptureOutputTest, TheWaitAfterTheOutputEndsSharesTheLimit) {
  // The output ends at 0.8 s, the child at 1.3 s: past the limit of 1 s, which
  // counts from the start, not from the end of the output.
  const platform::RunLimits limit{std::chrono::milliseconds(1000), "timed out"};
  std::string out = "untouched";
  EXPECT_EQ(StatusText(Sh("echo part; sleep 0.8; exec >&- 2>&-; sleep 0.5", &out, {}, limit)),
            "timed out");
  EXPECT_EQ(out, "untouched");
  ExpectNoChildren();
}

TEST(CaptureOutputTest, TimeSpentStoppedDoesNotCount) {
  // The capture runs in a process of its own, stopped (SIGSTOP, as Ctrl-Z
  // stops a job) once the child has started, for well past its limit of
  // three seconds. Meanwhile the child ends, or writes more than a pipe holds and
  // waits for the reader. Resumed, the run is whole: neither is a timeout.
  const struct {
    const char* name;
    std::string script;
    size_t size;
  } cases[] = {
      {"ended while stopped", "echo started >\"$0\"; echo done", 5},
      // Four times what a pipe holds: enough to wait on it, few enough reads that a loaded
      // machine's slow turns (each charged up to a slice) stay far from the limit.
      {"waiting on the pipe", "echo started >\"$0\"; head -c 262144 /dev/zero", 1 << 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const pid_t pid = fork();
    if (pid == 0) {
      const platform::RunLimits limit{std::chrono::milliseconds(3000), "timed out"};
      std::string out;
      const platform::InterruptScope interrupt;
      const platform::Status s = platform::CaptureOutput(
          "/bin/sh", {"sh", "-c", c.script, tmp / "started"}, limit, interrupt, &out);
      WriteFile(tmp / "result", StatusText(s) + " " + std::to_string(out.size()));
      _exit(0);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!testsupport::Exists(tmp / "started") && std::chrono::steady_clock::now() < give_up) {
      usleep(1000);
    }
    testsupport::SignalStarted(pid, SIGSTOP);
    sleep(5);
    testsupport::SignalStarted(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(testsupport::ReadFile(tmp / "result"), "ok " + std::to_string(c.size));
  }
}

TEST(CaptureOutputTest, TheWholeGroupIsAskedToEnd) {
  // A process that the child forked hears SIGTERM too, and the child waits
  // until it has recorded that. Sent to the child alone, the signal would
  // leave both waiting until the grace period ends in SIGKILL, with nothing
  // recorded. The child says it is stuck, and so is stopped, only once both
  // are ready to hear the signal.
  TempDir tmp;
  const std::string script =
      // The shells' word on a killed sleep would meet a closed pipe.
      "exec 2>/dev/null; (trap 'echo term >\"$1\"; exit 0' TERM; : >\"$1.ready\"; "
      "while :; do sleep 0.05; done) & "
      "until [ -e \"$1.ready\" ]; do sleep 0.01; done; "
      "trap 'until [ -s \"$1\" ]; do sleep 0.01; done; exit 0' TERM; "
      "echo STUCK >&3; while :; do sleep 0.05; done";
  const platform::RunLimits limit{
      std::chrono::minutes(1), "timed out", SIZE_MAX, "", "STUCK", "stuck"};
  std::string out;
  // Its standard error, kept as 3, is where the sign goes.
  EXPECT_EQ(StatusText(Sh("exec 3>&2; " + script, &out, {tmp / "heard"}, limit)), "stuck");
  EXPECT_EQ(testsupport::Exists(tmp / "heard") ? testsupport::ReadFile(tmp / "heard") : "nothing",
            "term\n");
  ExpectNoChildren();
}

TEST(CaptureOutputTest, OutputPastItsBoundStopsTheChild) {
  // Up to the bound the output is whole; one byte more, or output without
  // end, stops the child at once (long before the time limit) and hands
  // nothing over.
  const size_t bound = 1 << 20;
  const platform::RunLimits limit{std::chrono::seconds(5), "timed out", bound, "too much"};
  const struct {
    std::string script;
    std::string want;
  } cases[] = {
      {"head -c 1048576 /dev/zero", "ok"},
      {"head -c 1048577 /dev/zero", "too much"},
      {"while :; do echo 0123456789; done", "too much"},
      {"trap '' TERM; while :; do echo 0123456789; done", "too much"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string out = "untouched";
    EXPECT_EQ(StatusText(Sh(c.script, &out, {}, limit)), c.want);
    EXPECT_EQ(out.size(), c.want == "ok" ? bound : 9u);
    ExpectNoChildren();
  }
}

TEST(CaptureOutputTest, AChildThatSaysItIsStuckIsStoppedAtOnce) {
  // The sign may come in pieces and amid other messages; the child is stopped
  // as soon as it is whole, long before the limit.
  const platform::RunLimits limit{std::chrono::seconds(5), "timed out", SIZE_MAX, "",
                                  "INTERNAL ERROR",        "stuck"};
  const struct {
    std::string script;
    std::string want;
  } cases[] = {
      {"echo 'x: INTERNAL ERROR at y' >&2; exec sleep 60", "stuck"},
      {"echo noise >&2; printf 'INTERNAL ' >&2; sleep 0.1; echo 'ERROR' >&2; exec sleep 60",
       "stuck"},
      {"echo 'internal error' >&2; echo INTERNAL ERROR; exit 0", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string out;
    EXPECT_EQ(StatusText(Sh(c.script, &out, {}, limit)), c.want);
    ExpectNoChildren();
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define YULEGRAB_PLAIN_MEMORY 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define YULEGRAB_PLAIN_MEMORY 1
#endif
#endif

TEST(CaptureOutputTest, RunningOutOfMemoryIsAnError) {
#ifndef YULEGRAB_PLAIN_MEMORY
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // Under an address-space limit 64 MiB above what the process uses, an
  // output of 512 MiB cannot be kept: an error, not an abort, and the child
  // is gone. In a process of its own, whose limit the test runner does not share.
  TempDir tmp;
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string stat = testsupport::ReadFile("/proc/self/statm");
    const rlim_t used = std::strtoull(stat.c_str(), nullptr, 10) * sysconf(_SC_PAGESIZE);
    const rlimit limit{used + (64 << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(1);
    std::string out;
    platform::Status s;
    {
      const platform::InterruptScope interrupt;
      s = platform::CaptureOutput("/bin/sh", {"sh", "-c", "exec head -c 536870912 /dev/zero"},
                                  kNoLimit, interrupt, &out);
    }
    errno = 0;
    const bool none_left = waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    WriteFile(tmp / "result", StatusText(s) + (none_left ? "" : " (a child is left)"));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(testsupport::ReadFile(tmp / "result"),
            "read output of /bin/sh: cannot allocate memory");
#endif
}

// The standard signals in a hexadecimal mask of /proc/<pid>/status. The C
// library's own real-time ones (glibc's spawn leaves 32 and 33 ignored) do
// not count.
std::set<int> SignalsOf(const std::string& status, const std::string& field) {
  const size_t at = status.find(field + ":\t");
  const unsigned long long mask =
      std::strtoull(status.c_str() + at + field.size() + 2, nullptr, 16);
  std::set<int> out;
  for (int signo = 1; signo < 32; ++signo) {
    if (mask & (1ULL << (signo - 1))) out.insert(signo);
  }
  return out;
}

TEST(CaptureOutputTest, TheChildStartsWithItsOwnMaskAndDispositions) {
  // The signals held while the child starts are not blocked in it; those the
  // scope catches are at their default action, and one ignored on entry
  // (nohup's SIGHUP, SIGPIPE) stays ignored. In a process of its own, whose
  // signal state the test runner does not share.
  TempDir tmp;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    const platform::InterruptScope interrupt;
    std::string out;
    const platform::Status s = platform::CaptureOutput("/bin/cat", {"cat", "/proc/self/status"},
                                                       kNoLimit, interrupt, &out);
    WriteFile(tmp / "status", s.ok() ? out : s.error().message());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string child = testsupport::ReadFile(tmp / "status");
  ASSERT_NE(child.find("SigBlk:"), std::string::npos) << child;
  EXPECT_EQ(SignalsOf(child, "SigBlk"), std::set<int>{});
  EXPECT_EQ(SignalsOf(child, "SigCgt"), std::set<int>{});
  EXPECT_EQ(SignalsOf(child, "SigIgn"), (std::set<int>{SIGHUP, SIGPIPE}));
}

TEST(CaptureOutputTest, ReapsItsChildWhenSigchldWasIgnored) {
  // A parent that ignores SIGCHLD passes that on; the system would then reap
  // the child itself, and how it ended would be lost.
  TempDir tmp;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGCHLD, SIG_IGN);
    std::string out;
    platform::Status s;
    {
      const platform::InterruptScope interrupt;
      s = platform::CaptureOutput("/bin/sh", {"sh", "-c", "echo made; exit 3"}, kNoLimit, interrupt,
                                  &out);
    }
    WriteFile(tmp / "result",
              StatusText(s) + (signal(SIGCHLD, SIG_DFL) == SIG_IGN ? " ignored" : ""));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(testsupport::ReadFile(tmp / "result"), "exit status 3 ignored")
      << "and ignored again after";
}

TEST(SignalsHeldTest, ASignalThatComesMeanwhileIsCaughtAtTheEnd) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    {
      const platform::InterruptScope interrupt;
      {
        const platform::SignalsHeld held;
        raise(SIGINT);
        if (interrupt.caught() != 0) _exit(1);
      }
      if (interrupt.caught() != SIGINT) _exit(2);
    }
    _exit(3);  // not reached: the scope's end raises SIGINT
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

TEST(RunCapturedTest, FindsTheProgramOnPathAndPassesItsName) {
  const char* saved = std::getenv("PATH");
  const std::string saved_path = saved ? saved : "";
  TempDir tmp;
  WriteFile(tmp / "tool", "#!/bin/sh\nprintf '%s|' \"$@\"\n", 0755);
  ASSERT_EQ(setenv("PATH", ("/nonexistent:" + tmp.path()).c_str(), 1), 0);
  std::string out;
  const platform::InterruptScope interrupt;
  platform::Status found =
      platform::RunCaptured("tool", {"-dump", "https://x/1"}, kNoLimit, interrupt, &out);
  platform::Status missing =
      platform::RunCaptured("no-such-tool-here", {}, kNoLimit, interrupt, &out);
  setenv("PATH", saved_path.c_str(), 1);
  ASSERT_EQ(StatusText(found), "ok");
  EXPECT_EQ(out, "-dump|https://x/1|");
  ASSERT_TRUE(missing.failed());
  EXPECT_EQ(missing.error().message(),
            "exec: \"no-such-tool-here\": executable file not found in $PATH");
}

}  // namespace
