#include "support/background.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

pid_t StartInBackground(const RunOptions& o, const std::string& log_path, bool ignore_hangup) {
  std::vector<std::string> argv_text{o.argv0};
  std::string program = o.program;
  const char* wrapper = getenv("YULEGRAB_TEST_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0' && o.program == YULEGRAB_BINARY) {
    argv_text = {wrapper, o.program};
    program = wrapper;
  }
  argv_text.insert(argv_text.end(), o.args.begin(), o.args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = o.env;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open(o.stdin_path.c_str(), O_RDONLY);
    const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || log < 0) _exit(124);
    dup2(in, 0);
    dup2(log, 1);
    dup2(log, 2);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    // As a shell starts a command: a test runner started in the background
    // (by a script, say) has SIGINT ignored, which would be inherited.
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
    if (ignore_hangup) signal(SIGHUP, SIG_IGN);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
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

}  // namespace testsupport
