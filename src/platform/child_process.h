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
// this process's environment and working directory, as the leader of a
// session of its own: no controlling terminal, and a process group that holds
// whatever it forks. Both output streams are drained while it runs, so it
// never blocks on a full pipe: its standard output is kept in *output, the
// first 4 KiB of its standard error in *errors when that is given, the rest
// thrown away. It waits for the program to end. Once interrupt has caught a
// signal, no program is started, and a running one is asked to end (SIGTERM
// to its group), killed after a grace period of two seconds or at a second
// signal, and reaped; the result is then InterruptedError(). A program still
// running limit.after its start is stopped the same way, and the error is
// limit.message. However the program ends, what is left of its group is
// killed, and each process of it that was passed on to this one is reaped
// before CaptureOutput returns. Failures:
//   fork/exec <path>: <system text>  the system refused to start it
//   exit status N                     it exited with N != 0
//   signal: <description>[ (core dumped)]
// *output is set only on success; *errors whenever the program ended of itself.
Status CaptureOutput(const std::string& path, std::vector<std::string> argv,
                     const TimeLimit& limit, const InterruptScope& interrupt, std::string* output,
                     std::string* errors = nullptr);

// RunCaptured looks name up on PATH (see LookPath) and runs it with the
// argument vector name, args... as CaptureOutput does.
Status RunCaptured(std::string_view name, const std::vector<std::string>& args,
                   const TimeLimit& limit, const InterruptScope& interrupt, std::string* output,
                   std::string* errors = nullptr);

}  // namespace platform
