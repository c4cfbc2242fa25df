/*
 * Runs a program in a forked child and collects its output, errors and exit status or signal.
 * ExecLine prepares the argument and environment vectors before the fork, so the child only has to
 * set up streams, directory and user and then exec. The parent drains both pipes first and reaps
 * the child afterwards. Setup failures in the child show as exit status 125 (user), 126
 * (directory) or 127 (exec).
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/unique_fd.h"

namespace testsupport {
namespace {

// The child is forked so that it can change directory and redirect its streams
// before exec; nothing but async-signal-safe calls run in between. Every
// descriptor is opened here, close-on-exec, and owned, so the program under
// test never inherits one of the harness's own.
struct Pipe {
  platform::UniqueFd read_end;
  platform::UniqueFd write_end;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << strerror(errno);
      return;
    }
    read_end = platform::UniqueFd(fds[0]);
    write_end = platform::UniqueFd(fds[1]);
  }
};

platform::UniqueFd OpenStream(const std::string& path, int flags) {
  platform::UniqueFd fd(open(path.c_str(), flags | O_CLOEXEC));
  if (!fd.valid()) ADD_FAILURE() << "open " << path << ": " << strerror(errno);
  return fd;
}

// The test whose later rounds run natively (RepeatedRound), by its full name.
std::string& NativeTest() {
  static std::string name;
  return name;
}

std::string CurrentTest() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info == nullptr ? "" : std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

void RepeatedRound(int round, int first_native) {
  // Storing a name rather than a flag ends the effect by itself, since the next test's name
  // differs. With first_native 3, rounds 0 to 2 clear the name and round 3 sets it.
  NativeTest() = round >= first_native ? CurrentTest() : "";
}

std::vector<std::string> RunOptions::DefaultEnv() {
  return {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/nonexistent-home", "LANG=C.UTF-8", "TZ=UTC"};
}

void SetEnv(std::vector<std::string>& env, const std::string& entry) {
  const auto eq = entry.find('=');
  const std::string key = entry.substr(0, eq);
  for (auto it = env.begin(); it != env.end();) {
    // The "=" is part of the comparison, so replacing PATH leaves an entry such as PATH_INFO=x
    // alone.
    if (it->compare(0, key.size() + 1, key + "=") == 0) {
      it = env.erase(it);
    } else {
      ++it;
    }
  }
  if (eq != std::string::npos) env.push_back(entry);
}

ExecLine::ExecLine(const RunOptions& o) : program_(o.program), env_text_(o.env) {
  argv_text_ = {o.argv0};
  const char* wrapper = getenv("YULEGRAB_TEST_WRAPPER");
  // The emptiness check matters outside a running test, where both names are "" and would
  // otherwise count as a match and skip the wrapper.
  if (wrapper != nullptr && *wrapper != '\0' && o.program == YULEGRAB_BINARY &&
      (NativeTest().empty() || NativeTest() != CurrentTest())) {
    // argv0 is dropped here: the wrapper needs the program's real path as its first argument.
    argv_text_ = {wrapper, o.program};
    program_ = wrapper;
  }
  argv_text_.insert(argv_text_.end(), o.args.begin(), o.args.end());
  // Pointers are taken only once the texts are final, because a later insertion could move the
  // strings.
  for (auto& a : argv_text_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  for (auto& e : env_text_) envp_.push_back(e.data());
  envp_.push_back(nullptr);
}

void ExecLine::SetStreams(int in, int out, int err) {
  // A negative number leaves that stream as it is, which StartOnTerminal relies on. Closing comes
  // last, as the descriptors copied from are normally among those closed.
  if (in >= 0) dup2(in, 0);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  close_range(3, ~0U, 0);
}

void ExecLine::Exec() {
  execve(program_.c_str(), argv_.data(), envp_.data());
  // _exit, unlike exit, neither runs the test process's exit handlers nor flushes its buffered
  // output a second time.
  _exit(127);
}

RunResult Run(const RunOptions& o) {
  RunResult result;
  Pipe out, err;
  ExecLine line(o);
  const platform::UniqueFd in = OpenStream(o.stdin_path, O_RDONLY);
  platform::UniqueFd file_out;
  if (!o.stdout_path.empty()) file_out = OpenStream(o.stdout_path, O_WRONLY);
  // With a file as stdout the pipe goes unused: it reports end of file once the write ends are
  // closed, and result.out stays empty.
  const int child_out = o.stdout_path.empty() ? out.write_end.get() : file_out.get();

  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ExecLine::SetStreams(in.get(), child_out, err.write_end.get());
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    // Groups go first, since after setuid the process would no longer have the right to change
    // them.
    if (o.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(o.uid)) != 0 ||
                       setuid(static_cast<uid_t>(o.uid)) != 0)) {
      _exit(125);
    }
    line.Exec();
  }
  // While the parent held a write end, its own reads would never reach end of file.
  out.write_end.Reset();
  err.write_end.Reset();
  pollfd fds[2] = {{out.read_end.get(), POLLIN, 0}, {err.read_end.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buf[65536];
  // Both pipes are drained together, or the program could block on a full one while the parent
  // waited on the other. A descendant that keeps a stream open keeps this loop going too.
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "poll: " << strerror(errno);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can arrive with data still in the pipe, so only read decides that a stream has
      // ended.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so a finished stream no longer wakes it.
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
