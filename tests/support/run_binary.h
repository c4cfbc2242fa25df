#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;      // the signal that ended it, 0 if it exited
};

struct RunOptions {
  std::vector<std::string> args;  // after the program's name
  // The whole environment, "KEY=VALUE" each; nothing is inherited.
  std::vector<std::string> env = DefaultEnv();
  std::string cwd;  // empty: the test's working directory
  std::string program = YULEGRAB_BINARY;
  std::string argv0 = "yulegrab";
  std::string stdin_path = "/dev/null";
  std::string stdout_path;  // set: stdout goes to this file (e.g. /dev/full)
  int uid = -1;             // >= 0: run as this user and group (needs root)

  static std::vector<std::string> DefaultEnv();
};

// What execve needs to start a run's program. YULEGRAB_TEST_WRAPPER (valgrind,
// say) runs the built program: it gets the program's path first, then the
// arguments. The vectors point into the object, so it is neither copied nor moved.
class ExecLine {
 public:
  explicit ExecLine(const RunOptions& options);
  ExecLine(const ExecLine&) = delete;
  ExecLine& operator=(const ExecLine&) = delete;

  // For a forked child, async-signal-safe: in, out and err become 0, 1 and 2
  // (dup2 clears close-on-exec on the copies) and every other descriptor is
  // closed, so the program starts with its three streams only, whatever the
  // test process inherited.
  static void SetStreams(int in, int out, int err);
  // Replaces the forked child with the program; exit status 127 if it cannot.
  [[noreturn]] void Exec();

 private:
  std::string program_;
  std::vector<std::string> argv_text_, env_text_;
  std::vector<char*> argv_, envp_;
};

// For a test that repeats one path for many rounds (a signal at random
// moments, say), called at the top of each round: from round first_native on,
// the program runs natively even where YULEGRAB_TEST_WRAPPER (valgrind) is
// set, so that the wrapper checks the path in the first rounds without paying
// its start-up for every repetition. It holds until the test ends.
void RepeatedRound(int round, int first_native = 3);

// Runs the program to its end and captures both streams exactly.
RunResult Run(const RunOptions& options);

// Shorthand: the built yulegrab with args in cwd, under the default environment
// plus extra "KEY=VALUE" entries (a later entry replaces an earlier one).
RunResult Yulegrab(const std::vector<std::string>& args, const std::string& cwd = "",
                   const std::vector<std::string>& extra_env = {});

// Replaces or adds KEY=VALUE in env; "KEY" alone (no '=') removes KEY.
void SetEnv(std::vector<std::string>& env, const std::string& entry);

}  // namespace testsupport
