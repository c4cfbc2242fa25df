#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// The child is forked so that it can change directory and redirect its streams
// before exec; nothing but async-signal-safe calls run in between.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0) << strerror(errno); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void CloseWrite() {
    close(fds[1]);
    fds[1] = -1;
  }
};

}  // namespace

std::vector<std::string> RunOptions::DefaultEnv() {
  return {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/nonexistent-home", "LANG=C.UTF-8",
          "TZ=UTC"};
}

void SetEnv(std::vector<std::string>& env, const std::string& entry) {
  const auto eq = entry.find('=');
  const std::string key = entry.substr(0, eq);
  for (auto it = env.begin(); it != env.end();) {
    if (it->compare(0, key.size() + 1, key + "=") == 0) {
      it = env.erase(it);
    } else {
      ++it;
    }
  }
  if (eq != std::string::npos) env.push_back(entry);
}

RunResult Run(const RunOptions& o) {
  RunResult result;
  Pipe out, err;
  std::vector<std::string> argv_text{o.argv0};
  std::string program = o.program;
  // YULEGRAB_TEST_WRAPPER (valgrind, say) runs the built program: it gets the
  // program's path first, then the arguments.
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

  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    int in = open(o.stdin_path.c_str(), O_RDONLY);
    if (in >= 0) dup2(in, 0);
    if (!o.stdout_path.empty()) {
      int f = open(o.stdout_path.c_str(), O_WRONLY);
      if (f >= 0) dup2(f, 1);
    } else {
      dup2(out.fds[1], 1);
    }
    dup2(err.fds[1], 2);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    if (o.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(o.uid)) != 0 ||
                       setuid(static_cast<uid_t>(o.uid)) != 0)) {
      _exit(125);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  out.CloseWrite();
  err.CloseWrite();
  pollfd fds[2] = {{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "poll: " << strerror(errno);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

RunResult Yulegrab(const std::vector<std::string>& args, const std::string& cwd,
                   const std::vector<std::string>& extra_env) {
  RunOptions o;
  o.args = args;
  o.cwd = cwd;
  for (const auto& e : extra_env) SetEnv(o.env, e);
  return Run(o);
}

}  // namespace testsupport
