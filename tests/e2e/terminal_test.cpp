// yulegrab typed at a terminal: Ctrl-C while ELinks runs, and an ELinks that
// would use the terminal. The terminal is a pseudo-terminal whose session
// yulegrab leads, in the foreground, as a shell starts a command.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "support/background.h"
#include "support/fake_elinks.h"
#include "support/temp_dir.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testsupport::DescribeWaitStatus;
using testsupport::ReadFile;
using testsupport::WriteFile;

bool Gone(pid_t pid) {
  errno = 0;
  return kill(pid, 0) == -1 && errno == ESRCH;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    umask(022);
    testsupport::MakeDirs(root_ + "/2024/day05");
    WriteFile(root_ + "/go.mod", "module puzzles\n");
    WriteFile(input_, kOld);
    // Orphans of yulegrab become our children, so that whatever of ELinks
    // outlives it shows, as a zombie at least.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  // yulegrab getinput -f for 2024 day 5 on a new terminal.
  pid_t Start() {
    testsupport::RunOptions o;
    o.args = {"getinput", "-f", "-y", "2024", "-d", "5"};
    o.cwd = root_;
    testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake_.EnvEntry());
    testsupport::SetEnv(o.env, "TERM=xterm");
    int fd = -1;
    const pid_t pid = testsupport::StartOnTerminal(o, &fd);
    master_ = platform::UniqueFd(fd);
    EXPECT_GT(pid, 0);
    return pid;
  }

  // Waits, reading what the terminal shows, until the program has ended (its wait
  // status) or `within` has passed (-1; the program is left running).
  int WaitWhileReading(pid_t pid, milliseconds within) {
    const auto give_up = steady_clock::now() + within;
    while (steady_clock::now() < give_up) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      // What it shows is read and dropped, so that writing to it never blocks.
      pollfd p{master_.get(), POLLIN, 0};
      char buf[4096];
      if (poll(&p, 1, 10) > 0 && read(master_.get(), buf, sizeof buf) < 0) {
      }
    }
    return -1;
  }

  template <typename Ready>
  static void WaitUntil(Ready ready) {
    const auto give_up = steady_clock::now() + std::chrono::seconds(30);
    while (!ready() && steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(ready());
  }

  static constexpr char kOld[] = "the old input\n";
  testsupport::TempDir tmp_;
  std::string root_ = tmp_ / "puzzles";
  std::string input_ = root_ + "/2024/day05/input";
  testsupport::FakeElinks fake_;
  platform::UniqueFd master_;
};

TEST_F(TerminalTest, CtrlCEndsElinksAndWhatItForked) {
  // The terminal sends SIGINT to the foreground group, which holds yulegrab
  // alone: ELinks hears of it from yulegrab, as SIGTERM to its group, and one
  // deaf to that is killed after the grace period. Nothing of it is left.
  for (const bool stubborn : {false, true}) {
    SCOPED_TRACE(stubborn ? "stubborn ELinks" : "ELinks that ends when asked");
    fake_.Reset();
    stubborn ? fake_.SetStubborn() : fake_.SetPolite();
    fake_.SetFork();
    const pid_t pid = Start();
    WaitUntil([this] { return fake_.Ran() && fake_.Grandchild() > 0; });

    const auto typed = steady_clock::now();
    ASSERT_EQ(write(master_.get(), "\x03", 1), 1);
    const int status = WaitWhileReading(pid, milliseconds(20000));
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - typed);
    if (status == -1) {
      testsupport::SignalStarted(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << DescribeWaitStatus(status);
    if (stubborn) {
      EXPECT_GE(took.count(), 2000) << "ms: killed before the grace period was out";
    } else {
      // The terminal's SIGINT did not reach it.
      EXPECT_EQ(fake_.SignalsHeard(), std::vector<int>{SIGTERM});
    }
    EXPECT_TRUE(fake_.LedItsOwnSession());
    EXPECT_TRUE(Gone(fake_.Pid())) << "ELinks outlived yulegrab";
    EXPECT_TRUE(Gone(fake_.Grandchild())) << "what ELinks forked outlived yulegrab";
    EXPECT_TRUE(Gone(-fake_.Pid())) << "a process of ELinks' group outlived yulegrab";
    EXPECT_EQ(ReadFile(input_), kOld);
    for (const pid_t left : {fake_.Pid(), fake_.Grandchild()}) {
      // -1 when it was never recorded: kill(-1) would reach every process.
      if (left > 0 && kill(left, SIGKILL) == 0) waitpid(left, nullptr, 0);
    }
  }
}

TEST_F(TerminalTest, ElinksNeverStopsOnTheTerminal) {
  // An ELinks that reads its standard input to the end and then the
  // terminal, as a program in the terminal's background would be stopped
  // for (SIGTTIN), never stops: its input is the null device and it has no
  // terminal. The run ends as one without a terminal does.
  const std::string fresh = "1 2 3\n4 5 6\n";
  fake_.SetOutput(fresh);
  fake_.SetUseTerminal();
  const pid_t pid = Start();
  const int status = WaitWhileReading(pid, milliseconds(20000));
  if (status == -1) {
    testsupport::SignalStarted(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << DescribeWaitStatus(status) << " (-1: still running, ELinks stopped on the terminal?)";
  EXPECT_TRUE(fake_.InputWasNull());
  EXPECT_EQ(fake_.Terminal(), "none");
  EXPECT_EQ(ReadFile(input_), fresh);
}

}  // namespace
