#include "support/background.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/unique_fd.h"

namespace testsupport {

pid_t StartInBackground(const RunOptions& o, const std::string& log_path, bool ignore_hangup) {
  ExecLine line(o);
  // Opened here, close-on-exec, so that the program gets them as 0, 1 and 2 only.
  const platform::UniqueFd in(open(o.stdin_path.c_str(), O_RDONLY | O_CLOEXEC));
  const platform::UniqueFd log(
      open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!in.valid() || !log.valid()) {
    ADD_FAILURE() << "open " << o.stdin_path << " or " << log_path << ": " << strerror(errno);
    return -1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ExecLine::SetStreams(in.get(), log.get(), log.get());
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    // As a shell starts a command: a test runner started in the background
    // (by a script, say) has SIGINT ignored, which would be inherited.
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
    if (ignore_hangup) signal(SIGHUP, SIG_IGN);
    line.Exec();
  }
  return pid;
}

pid_t StartOnTerminal(const RunOptions& o, int* master) {
  ExecLine line(o);
  winsize size{25, 80, 0, 0};
  const pid_t pid = forkpty(master, nullptr, nullptr, &size);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << strerror(errno);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec. The terminal is 0,
    // 1 and 2 already; nothing else stays open.
    ExecLine::SetStreams(-1, -1, -1);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
    line.Exec();
  }
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid " << pid << ": " << strerror(errno);
      return -1;
    }
  }
  return status;
}

std::string DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  }
  return "wait status " + std::to_string(status);
}

void SignalStarted(pid_t pid, int signo) {
  if (pid <= 0) {
    ADD_FAILURE() << "no process to send signal " << signo << " to (pid " << pid << ")";
    return;
  }
  kill(pid, signo);
}

}  // namespace testsupport
