#include "platform/interrupt.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs body in a forked child, whose signals cannot disturb the test runner:
// its wait status. body returns the child's exit status.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return status;
}

sighandler_t Disposition(int signo) {
  struct sigaction now {};
  sigaction(signo, nullptr, &now);
  return now.sa_handler;
}

void Custom(int) {}

TEST(InterruptScopeTest, ACaughtSignalIsRaisedAgainWhenTheScopeEnds) {
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    const int status = InChild([signo] {
      signal(signo, SIG_DFL);
      {
        platform::InterruptScope scope;
        raise(signo);
        if (scope.caught() != signo || scope.repeated()) return 1;
        pollfd wake{scope.wake_fd(), POLLIN, 0};
        if (poll(&wake, 1, 0) != 1) return 2;
        // The first signal counts; a later one is only noted.
        raise(signo == SIGTERM ? SIGINT : SIGTERM);
        if (scope.caught() != signo || !scope.repeated()) return 4;
      }
      return 3;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << status;
  }
}

TEST(InterruptScopeTest, EndsLeavingTheDispositionsAsTheyWere) {
  const int status = InChild([] {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, Custom);
    signal(SIGHUP, SIG_IGN);  // as under nohup
    {
      platform::InterruptScope scope;
      if (Disposition(SIGINT) == SIG_DFL || Disposition(SIGTERM) == Custom) return 1;
      if (Disposition(SIGHUP) != SIG_IGN) return 2;
      raise(SIGHUP);
      if (scope.caught() != 0) return 3;
    }
    if (Disposition(SIGINT) != SIG_DFL || Disposition(SIGTERM) != Custom) return 4;
    if (Disposition(SIGHUP) != SIG_IGN) return 5;
    // A new scope starts with nothing caught.
    platform::InterruptScope again;
    if (again.caught() != 0 || again.repeated()) return 6;
    return 0;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
