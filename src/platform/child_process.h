#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/interrupt.h"

namespace platform {

// What a program may do before it is stopped, and the error for each: run for
// longer than after (the time this process spends stopped, by Ctrl-Z or
// SIGSTOP, does not count), write more than most_output bytes to its standard
// output, or write stuck_sign to its standard error, by which a program says
// that it has stopped working without ending.
struct RunLimits {
  std::chrono::milliseconds after;
  std::string_view timed_out;
  size_t most_output = SIZE_MAX;
  std::string_view too_much = {};
  std::string_view stuck_sign = {};  // empty: none
  std::string_view stuck = {};
};

// CaptureOutput starts the program at path (never through a shell) with the
// argument vector argv (argv[0] included), standard input from /dev/null, and
// this process's environment and working directory, as the leader of a
// session of its own: no controlling terminal, and a process group that holds
// whatever it forks. Both output streams are drained while it runs, so it
// never blocks on a full pipe: its standard output is kept in *output, the
// first 4 KiB of its standard error in *errors when that is given, the rest
// thrown away. It waits for the program to end, and no longer: once the
// program has exited, what it wrote is read and the run is over, whatever
// still holds its output streams open. Once interrupt has caught a signal, no
// program is started, and a running one is asked to end (SIGTERM to its
// group), killed after a grace period of two seconds or at a second signal,
// and reaped; the result is then InterruptedError(). A program that passes
// one of limits is stopped the same way at once, and the error is that
// limit's. However the program ends, what is left of its group is killed,
// and each process of it that was passed on to this one is reaped before
// CaptureOutput returns. Failures:
//   fork/exec <path>: <system text>  the system refused to start it
//   exit status N                     it exited with N != 0
//   signal: <description>[ (core dumped)]
//   read output of <path>: cannot allocate memory  its output did not fit
// *output is set only on success; *errors whenever the program ended of itself.
Status CaptureOutput(const std::string& path, std::vector<std::string> argv,
                     const RunLimits& limits, const InterruptScope& interrupt, std::string* output,
                     std::string* errors = nullptr);

// RunCaptured looks name up on PATH (see LookPath) and runs it with the
// argument vector name, args... as CaptureOutput does.
Status RunCaptured(std::string_view name, const std::vector<std::string>& args,
                   const RunLimits& limits, const InterruptScope& interrupt, std::string* output,
                   std::string* errors = nullptr);

}  // namespace platform
