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

// Waits for a program started so: its wait status.
int WaitForExit(pid_t pid);

// "exit 0", "signal 15 (Terminated)": a wait status for messages.
std::string DescribeWaitStatus(int status);

}  // namespace testsupport
