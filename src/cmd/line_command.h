#pragma once

#include <string>
#include <string_view>

#include "cli/command.h"

namespace cmd {

// A command whose action prints one result line and a line feed on standard
// output. A result that cannot be written is its one failure, reported alone:
// callers read the result from a pipe or a command substitution.
inline cli::Command LineCommand(std::string_view use, std::string_view short_desc,
                                std::string (*result)()) {
  cli::Command c;
  c.Describe(use, short_desc);
  c.failure_without_usage = true;
  c.action = [result](const cli::Invocation&, cli::Io& io) {
    return io.out.Write(result() + "\n");
  };
  return c;
}

}  // namespace cmd
