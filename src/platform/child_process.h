#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/interrupt.h"

namespace platform {

// How long a program may run, and the error when it runs longer.
struct TimeLimit {
  std::chrono::milliseconds after;
  std::string_view message;
};

// CaptureOutput starts the program at path (never through a shell) with the
// argument vector argv (argv[0] included), standard input from /dev/null, and
// this process's environment and working directory. Both output streams are
// drained while it runs, so it never blocks on a full pipe: its standard
// output is kept in *output, its standard error is read and thrown away. It
// waits for the program to end. Once interrupt has caught a signal, no
// program is started, and a running one is asked to end (SIGTERM), killed
// after a grace period of two seconds or at a second signal, and reaped; the
// result is then InterruptedError(). A program still running limit.after its
// start is stopped the same way, and the error is limit.message. Failures:
//   fork/exec <path>: <system text>  the system refused to start it
//   exit status N                     it exited with N != 0
//   signal: <description>[ (core dumped)]
// *output is set only on success.
Status CaptureOutput(const std::string& path, std::vector<std::string> argv,
                     const TimeLimit& limit, const InterruptScope& interrupt, std::string* output);

// RunCaptured looks name up on PATH (see LookPath) and runs it with the
// argument vector name, args... as CaptureOutput does.
Status RunCaptured(std::string_view name, const std::vector<std::string>& args,
                   const TimeLimit& limit, const InterruptScope& interrupt, std::string* output);

}  // namespace platform
