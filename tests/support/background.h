#pragma once

#include <sys/types.h>

#include <string>

#include "support/run_binary.h"

namespace testsupport {

// Starts the program as Run does (through YULEGRAB_TEST_WRAPPER for the built
// yulegrab, the environment and directory of options) but returns at once,
// so that the test can signal it while it works. Both output streams go to
// log_path. SIGINT, SIGTERM and SIGHUP start with their default action, or
// with ignore_hangup SIGHUP ignored, as under nohup. -1 when it cannot be started.
pid_t StartInBackground(const RunOptions& options, const std::string& log_path,
                        bool ignore_hangup = false);

// Starts the program as StartInBackground does, but on a new pseudo-terminal
// as its standard streams and controlling terminal: it leads the terminal's
// session, in the foreground, as a command typed at a terminal is. *master is
// the terminal's other end, to type into (Ctrl-C is "\x03") and read from;
// the caller closes it. -1 when it cannot be started.
pid_t StartOnTerminal(const RunOptions& options, int* master);

// kill(pid, signo) for a pid that a start or fork gave, which is -1 when it
// failed: kill(-1, ...) would signal every process the test may signal (as
// root, every process of the machine) and kill(0, ...) the test's own group,
// so such a pid fails the test instead.
void SignalStarted(pid_t pid, int signo);

// Waits for a program started so: its wait status.
int WaitForExit(pid_t pid);

// "exit 0", "signal 15 (Terminated)": a wait status for messages.
std::string DescribeWaitStatus(int status);

}  // namespace testsupport
