#pragma once

#include <functional>
#include <string>

#include "cli/command.h"

namespace cmd {

// A command whose action prints one result line and a line feed on standard
// output. A result that cannot be written is its one failure, reported alone:
// callers read the result from a pipe or a command substitution.
inline cli::Command LineCommand(std::string use, std::string short_desc,
                                std::function<std::string()> result) {
  cli::Command c;
  c.use = std::move(use);
  c.short_desc = std::move(short_desc);
  c.failure_without_usage = true;
  c.action = [result = std::move(result)](cli::Command&, const cli::Args&, cli::Io& io) {
    return io.out.Write(result() + "\n");
  };
  return c;
}

}  // namespace cmd
