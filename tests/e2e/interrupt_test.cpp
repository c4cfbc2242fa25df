// SIGINT, SIGTERM and SIGHUP that reach yulegrab while ELinks runs or while the
// file is written: ELinks is ended, no temporary file stays, the old file is
// kept or the new one is whole, and yulegrab dies of the signal.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/background.h"
#include "support/fake_elinks.h"
#include "support/temp_dir.h"

namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;
using testsupport::DescribeWaitStatus;
using testsupport::FakeElinks;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// size bytes of an input, the last one its line break: letters, not binary data.
std::string Pattern(size_t size) {
  std::string out(size, '\n');
  for (size_t i = 0; i + 1 < size; ++i) out[i] = static_cast<char>('a' + (i % 23 + i / 65521) % 26);
  return out;
}

bool DiedOf(int status, int signo) { return WIFSIGNALED(status) && WTERMSIG(status) == signo; }
bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

class InterruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    umask(022);
    testsupport::MakeDirs(dir_);
    WriteFile(root_ + "/go.mod", "module puzzles\n");
    WriteFile(input_, kOld);
    // Orphans of yulegrab become our children, so an ELinks that outlives it shows.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const unsigned seed = std::random_device()();
    rng_.seed(seed);
    RecordProperty("seed", std::to_string(seed));
  }
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // yulegrab getinput --force for 2024 day 5, or with these arguments, started
  // in the background.
  pid_t Start(bool ignore_hangup = false,
              std::vector<std::string> args = {"getinput", "-f", "-y", "2024", "-d", "5"}) {
    testsupport::RunOptions o;
    o.args = std::move(args);
    o.cwd = root_;
    testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake_.EnvEntry());
    const pid_t pid = testsupport::StartInBackground(o, log_, ignore_hangup);
    EXPECT_GT(pid, 0);
    return pid;
  }

  // A fresh round: the old file back, the fake's records of the last run gone.
  void NewRound(const std::string& output, int pieces = 1, int pause_us = 0) {
    WriteFile(input_, kOld);
    fake_.Reset();
    fake_.SetOutput(output);
    if (pieces > 1) fake_.SetPace(pieces, pause_us);
  }

  bool TemporaryExists() const {
    DIR* d = opendir(dir_.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (const dirent* e = readdir(d)) {
      if (std::string(e->d_name).rfind(".input.tmp-", 0) == 0) found = true;
    }
    closedir(d);
    return found;
  }

  // What any run must leave once yulegrab has ended: the old file or the
  // whole new one, nothing else in the day directory, no ELinks running.
  void ExpectNothingLeft(const std::string& fresh) {
    const std::string now = ReadFile(input_);
    EXPECT_TRUE(now == kOld || now == fresh) << "the file holds " << now.size() << " bytes";
    EXPECT_EQ(testsupport::DirectoryNames(dir_), std::set<std::string>{"input"});
    // yulegrab reaps ELinks, so its pid is gone; an ELinks left running, or
    // left unreaped and so passed on to us, still answers. Other orphans do
    // not count: a sanitizer build runs a helper process of its own while it
    // exits, which a late signal can leave behind.
    const pid_t elinks = fake_.Pid();
    const bool left = elinks > 0 && kill(elinks, 0) == 0;
    EXPECT_FALSE(left) << "ELinks outlived yulegrab (" << elinks << ")";
    if (left) kill(elinks, SIGKILL);
    // What ELinks forked: gone too, with every other process of its group
    // (a zombie counts: yulegrab reaps them as well).
    const pid_t grandchild = fake_.Grandchild();
    const bool forked_left = grandchild > 0 && kill(grandchild, 0) == 0;
    EXPECT_FALSE(forked_left) << "a process that ELinks forked outlived yulegrab (" << grandchild
                              << ")";
    if (forked_left) kill(grandchild, SIGKILL);
    if (elinks > 0 && fake_.LedItsOwnSession()) {
      errno = 0;
      EXPECT_TRUE(kill(-elinks, 0) == -1 && errno == ESRCH)
          << "a process of ELinks' group outlived yulegrab";
    }
    int status = 0;
    while (waitpid(-1, &status, 0) > 0) {
    }
  }

  void WaitUntilElinksForked() const {
    const auto give_up = steady_clock::now() + std::chrono::seconds(30);
    while (fake_.Grandchild() <= 0 && steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GT(fake_.Grandchild(), 0);
  }

  void WaitUntilElinksRuns() const {
    const auto give_up = steady_clock::now() + std::chrono::seconds(30);
    while (!fake_.Ran() && steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(fake_.Ran());
  }

  std::string Log() const { return ReadFile(log_); }

  // Waits for yulegrab to end: its wait status. A run that has not ended
  // within kRunBound, far beyond any here (under valgrind too), fails the
  // test at once rather than at ctest's timeout: it is killed, with ELinks
  // and what ELinks forked.
  int Wait(pid_t pid) const {
    const auto give_up = steady_clock::now() + kRunBound;
    int status = 0;
    for (;;) {
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid) return status;
      if (got < 0 && errno != EINTR) {
        ADD_FAILURE() << "waitpid " << pid << ": " << errno;
        return -1;
      }
      if (steady_clock::now() > give_up) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "yulegrab had not ended " << kRunBound.count() << " s after the signal\n"
                  << Log();
    for (const pid_t left :
         {pid, static_cast<pid_t>(fake_.Pid()), static_cast<pid_t>(fake_.Grandchild())}) {
      if (left > 0) kill(left, SIGKILL);
    }
    return testsupport::WaitForExit(pid);
  }

  // Waits until signo is no longer pending for pid (/proc/<pid>/status, in
  // the masks of the thread and of the process).
  static void WaitUntilTaken(pid_t pid, int signo) {
    const auto give_up = steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
      bool pending = false;
      for (const std::string field : {"SigPnd:\t", "ShdPnd:\t"}) {
        const size_t at = status.find(field);
        if (at == std::string::npos) continue;
        const unsigned long long mask =
            std::strtoull(status.c_str() + at + field.size(), nullptr, 16);
        pending = pending || (mask & (1ULL << (signo - 1))) != 0;
      }
      if (!pending || steady_clock::now() > give_up) return;
      std::this_thread::sleep_for(microseconds(200));
    }
  }

  static constexpr char kOld[] = "the old input\n";
  static constexpr std::chrono::seconds kRunBound{15};
  TempDir tmp_;
  std::string root_ = tmp_ / "puzzles";
  std::string dir_ = root_ + "/2024/day05";
  std::string input_ = dir_ + "/input";
  std::string log_ = tmp_ / "log";
  FakeElinks fake_;
  std::mt19937 rng_;
};

TEST_F(InterruptTest, WhileElinksRuns) {
  // Four MiB in forty pieces: ELinks runs for well over a tenth of a second.
  const std::string fresh = Pattern(4 << 20);
  NewRound(fresh, 40, 3000);
  const auto begin = steady_clock::now();
  int status = Wait(Start());
  const auto whole_run = std::chrono::duration_cast<microseconds>(steady_clock::now() - begin);
  ASSERT_TRUE(Succeeded(status)) << DescribeWaitStatus(status) << "\n" << Log();
  ASSERT_TRUE(ReadFile(input_) == fresh);

  // Even rounds: a random moment while ELinks runs (it takes over 0.12 s).
  // Odd rounds: a random moment of a whole run, before ELinks, during or after.
  std::uniform_int_distribution<long> while_running(0, 80000);
  std::uniform_int_distribution<long> any_time(0, whole_run.count());
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  int while_elinks_ran = 0;
  for (int round = 0; round < 18; ++round) {
    const int signo = signals[round % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signo));
    NewRound(fresh, 40, 3000);
    const pid_t pid = Start();
    if (round % 2 == 0) {
      WaitUntilElinksRuns();
      std::this_thread::sleep_for(microseconds(while_running(rng_)));
    } else {
      std::this_thread::sleep_for(microseconds(any_time(rng_)));
    }
    const bool elinks_started = fake_.Ran();
    testsupport::SignalStarted(pid, signo);
    status = Wait(pid);
    if (DiedOf(status, signo)) {
      if (elinks_started && ReadFile(input_) == kOld) ++while_elinks_ran;
    } else {
      // Too late to interrupt anything: the run had finished.
      EXPECT_TRUE(Succeeded(status)) << DescribeWaitStatus(status) << "\n" << Log();
      EXPECT_TRUE(ReadFile(input_) == fresh);
    }
    ExpectNothingLeft(fresh);
    if (HasFailure()) break;
  }
  EXPECT_GT(while_elinks_ran, 0) << "no signal came while ELinks ran";
}

TEST_F(InterruptTest, WhileTheFileIsWritten) {
  // The signal goes out within moments of the temporary file's appearance,
  // until enough runs have been caught there.
  const std::string fresh = Pattern(32 << 20);
  std::uniform_int_distribution<long> moment(0, 10000);
  int caught_writing = 0;
  for (int round = 0; round < 40 && caught_writing < 4; ++round) {
    const int signo = round % 2 == 0 ? SIGINT : SIGTERM;
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signo));
    NewRound(fresh);
    const pid_t pid = Start();
    int status = 0;
    bool seen = false;
    while (!seen) {
      seen = TemporaryExists();
      if (!seen && waitpid(pid, &status, WNOHANG) == pid) break;
    }
    if (seen) {
      std::this_thread::sleep_for(microseconds(moment(rng_)));
      testsupport::SignalStarted(pid, signo);
      status = Wait(pid);
    }
    if (DiedOf(status, signo)) {
      caught_writing += seen ? 1 : 0;
    } else {
      EXPECT_TRUE(Succeeded(status)) << DescribeWaitStatus(status) << "\n" << Log();
      EXPECT_TRUE(ReadFile(input_) == fresh);
    }
    ExpectNothingLeft(fresh);
    if (HasFailure()) break;
  }
  EXPECT_GT(caught_writing, 0) << "no signal came while the file was written";
}

TEST_F(InterruptTest, StubbornElinksIsKilledAfterAGracePeriod) {
  // ELinks ignores every polite signal. The program asks it to end, kills it
  // after its grace period of two seconds, and dies of the first signal.
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int round = 0; round < 3; ++round) {
    const int signo = signals[round];
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signo));
    NewRound("unused");
    fake_.SetStubborn();
    const pid_t pid = Start();
    WaitUntilElinksRuns();
    const auto signalled = steady_clock::now();
    testsupport::SignalStarted(pid, signo);
    const int status = Wait(pid);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - signalled);
    EXPECT_TRUE(DiedOf(status, signo)) << DescribeWaitStatus(status) << "\n" << Log();
    // The fake would hold out for a minute; "a few seconds" is the promise.
    EXPECT_LT(took.count(), 10000) << "ms from the signal to the end";
    RecordProperty("round" + std::to_string(round) + "_ms", std::to_string(took.count()));
    ExpectNothingLeft("unused");
    EXPECT_EQ(ReadFile(input_), kOld);
    if (HasFailure()) break;
  }
}

TEST_F(InterruptTest, ElinksIsAskedToEndBeforeItIsKilled) {
  // An ELinks that ends when asked ends at the program's SIGTERM, well before
  // the grace period would run out and SIGKILL it, whichever signal came.
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    NewRound("unused");
    fake_.SetPolite();
    const pid_t pid = Start();
    WaitUntilElinksRuns();
    testsupport::SignalStarted(pid, signo);
    const int status = Wait(pid);
    EXPECT_TRUE(DiedOf(status, signo)) << DescribeWaitStatus(status) << "\n" << Log();
    EXPECT_EQ(fake_.SignalsHeard(), std::vector<int>{SIGTERM});
    ExpectNothingLeft("unused");
    EXPECT_EQ(ReadFile(input_), kOld);
  }
}

TEST_F(InterruptTest, WhatElinksForkedEndsWithIt) {
  // ELinks ends when asked; a process of its own, like its resolver, ignores
  // every polite signal. Both are gone, and reaped, once yulegrab has died of
  // the signal, without waiting out the grace period.
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    NewRound("unused");
    fake_.SetPolite();
    fake_.SetFork();
    const pid_t pid = Start();
    WaitUntilElinksRuns();
    WaitUntilElinksForked();
    const auto signalled = steady_clock::now();
    testsupport::SignalStarted(pid, signo);
    const int status = Wait(pid);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - signalled);
    EXPECT_TRUE(DiedOf(status, signo)) << DescribeWaitStatus(status) << "\n" << Log();
    // The forked process would hold out for a minute.
    EXPECT_LT(took.count(), 10000) << "ms from the signal to the end";
    EXPECT_TRUE(fake_.LedItsOwnSession());
    EXPECT_EQ(fake_.SignalsHeard(), std::vector<int>{SIGTERM});
    ExpectNothingLeft("unused");
    EXPECT_EQ(ReadFile(input_), kOld);
  }
}

TEST_F(InterruptTest, TheWholeGroupOfElinksIsAskedToEnd) {
  // A process that ELinks forked hears the SIGTERM too, and ELinks waits for
  // it to end. Were ELinks alone asked, both would wait until the grace
  // period ended in SIGKILL, and nothing would have heard SIGTERM.
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    NewRound("unused");
    fake_.SetPolite();
    fake_.SetForkHearingTerm();
    const pid_t pid = Start();
    WaitUntilElinksRuns();
    WaitUntilElinksForked();
    testsupport::SignalStarted(pid, signo);
    const int status = Wait(pid);
    EXPECT_TRUE(DiedOf(status, signo)) << DescribeWaitStatus(status) << "\n" << Log();
    EXPECT_TRUE(fake_.GrandchildHeardTerm());
    EXPECT_EQ(fake_.SignalsHeard(), std::vector<int>{SIGTERM});
    ExpectNothingLeft("unused");
    if (HasFailure()) break;
  }
}

TEST_F(InterruptTest, NothingOfElinksOutlivesAnEarlySignal) {
  // Signals early in a run, in turn: at any moment of its first 60 ms
  // (before ELinks, amid its start, and now and then after the run); within
  // 2 ms of ELinks' start, around the moment it forks a process of its own;
  // and within 40 ms of that fork, while ELinks writes for 60 ms and more.
  // Whatever the moment, nothing of ELinks' group is left once yulegrab has ended.
  const std::string fresh = Pattern(64 << 10);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::uniform_int_distribution<long> first_60ms(0, 60000);
  std::uniform_int_distribution<long> around_the_fork(0, 2000);
  std::uniform_int_distribution<long> while_writing(0, 40000);
  int forked_then_signalled = 0;
  for (int round = 0; round < 300; ++round) {
    testsupport::RepeatedRound(round);
    const int signo = signals[round % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signo));
    NewRound(fresh, 20, 3000);
    fake_.SetFork();
    const pid_t pid = Start();
    switch (round % 3) {
      case 0:
        std::this_thread::sleep_for(microseconds(first_60ms(rng_)));
        break;
      case 1:
        // Until ELinks has started, or yulegrab has ended without it (left
        // unreaped, for WaitForExit).
        for (siginfo_t ended{}; fake_.Pid() <= 0;) {
          if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
              ended.si_pid == pid) {
            break;
          }
          std::this_thread::sleep_for(microseconds(100));
        }
        std::this_thread::sleep_for(microseconds(around_the_fork(rng_)));
        break;
      case 2:
        WaitUntilElinksForked();
        std::this_thread::sleep_for(microseconds(while_writing(rng_)));
        break;
    }
    const bool forked = fake_.Grandchild() > 0;
    testsupport::SignalStarted(pid, signo);
    const int status = Wait(pid);
    if (DiedOf(status, signo)) {
      forked_then_signalled += forked ? 1 : 0;
    } else {
      EXPECT_TRUE(Succeeded(status)) << DescribeWaitStatus(status) << "\n" << Log();
    }
    ExpectNothingLeft(fresh);
    if (HasFailure()) break;
  }
  RecordProperty("forked_then_signalled", std::to_string(forked_then_signalled));
  EXPECT_GT(forked_then_signalled, 0) << "no signal came after ELinks had forked";
}

TEST_F(InterruptTest, SecondSignalKillsAStubbornElinksAtOnce) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    NewRound("unused");
    fake_.SetStubborn();
    const pid_t pid = Start();
    WaitUntilElinksRuns();
    const auto signalled = steady_clock::now();
    testsupport::SignalStarted(pid, SIGINT);
    // Two signals of a kind that are pending at once count as one: the second
    // goes out once the first has been taken, however loaded the machine.
    WaitUntilTaken(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    testsupport::SignalStarted(pid, SIGINT);
    const int status = Wait(pid);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - signalled);
    EXPECT_TRUE(DiedOf(status, SIGINT)) << DescribeWaitStatus(status) << "\n" << Log();
    // Well within the grace period that a single signal would wait out.
    EXPECT_LT(took.count(), 1800) << "ms from the first signal to the end";
    ExpectNothingLeft("unused");
    EXPECT_EQ(ReadFile(input_), kOld);
  }
}

TEST_F(InterruptTest, IntoANewYearLeavesNoDirectory) {
  // ELinks holds out until it is killed, so every signal lands while it runs.
  const std::set<std::string> before = testsupport::DirectoryNames(root_);
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signo));
    NewRound("unused");
    fake_.SetStubborn();
    const pid_t pid = Start(false, {"getproblem", "-y", "2032", "-d", "7"});
    WaitUntilElinksRuns();
    testsupport::SignalStarted(pid, signo);
    const int status = Wait(pid);
    EXPECT_TRUE(DiedOf(status, signo)) << DescribeWaitStatus(status) << "\n" << Log();
    EXPECT_EQ(testsupport::DirectoryNames(root_), before);
    ExpectNothingLeft("unused");
  }
}

TEST_F(InterruptTest, SignalToDeathWithinTheGracePeriodUnderLoad) {
  // From a signal to the program's death, whatever ELinks is doing: writing,
  // lingering with its output closed (a wait that once had no bound), or not
  // started yet. Half the rounds run with every processor kept busy. An
  // ELinks that ends at SIGTERM is never waited for as long as the grace
  // period; the bound allows it all, plus a second for a loaded machine.
  enum Mode { kWriting, kLingering, kAnyMoment };
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::uniform_int_distribution<long> soon(0, 20000);
  std::uniform_int_distribution<long> any_time(0, 30000);
  long longest_ms = 0;
  int round = 0;
  for (bool loaded : {false, true}) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (unsigned i = 0; loaded && i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
      load.emplace_back([&stop] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
      });
    }
    for (int i = 0; i < 18; ++i, ++round) {
      testsupport::RepeatedRound(round);
      const Mode mode = static_cast<Mode>(i % 3);
      const int signo = signals[i / 3 % 3];
      SCOPED_TRACE("round " + std::to_string(round) + (loaded ? ", loaded" : "") + ", mode " +
                   std::to_string(mode) + ", signal " + std::to_string(signo));
      const std::string fresh = Pattern(mode == kLingering ? 100 : 1 << 20);
      NewRound(fresh, mode == kWriting ? 40 : 1, mode == kWriting ? 3000 : 0);
      if (mode == kLingering) fake_.SetLinger();
      const pid_t pid = Start();
      if (mode == kAnyMoment) {
        std::this_thread::sleep_for(microseconds(any_time(rng_)));
      } else {
        WaitUntilElinksRuns();
        std::this_thread::sleep_for(microseconds(soon(rng_)));
      }
      const auto signalled = steady_clock::now();
      testsupport::SignalStarted(pid, signo);
      const int status = Wait(pid);
      const long took =
          std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - signalled)
              .count();
      longest_ms = std::max(longest_ms, took);
      EXPECT_LT(took, 3000) << "ms from the signal to the end";
      if (!DiedOf(status, signo)) {
        // Too late to interrupt anything: the run had finished.
        EXPECT_TRUE(Succeeded(status) && mode != kLingering) << DescribeWaitStatus(status) << "\n"
                                                             << Log();
      }
      ExpectNothingLeft(fresh);
      if (HasFailure()) break;
    }
    stop = true;
    for (std::thread& t : load) t.join();
  }
  RecordProperty("longest_ms", std::to_string(longest_ms));
}

TEST_F(InterruptTest, HangupIgnoredOnEntryStaysIgnored) {
  // Started under nohup: a hangup while ELinks runs changes nothing.
  const std::string fresh = Pattern(1 << 20);
  NewRound(fresh, 20, 10000);
  const pid_t pid = Start(/*ignore_hangup=*/true);
  WaitUntilElinksRuns();
  testsupport::SignalStarted(pid, SIGHUP);
  const int status = Wait(pid);
  EXPECT_TRUE(Succeeded(status)) << DescribeWaitStatus(status) << "\n" << Log();
  EXPECT_TRUE(ReadFile(input_) == fresh);
  ExpectNothingLeft(fresh);
}

}  // namespace
