#pragma once

#include <string_view>

#include "cli/command.h"
#include "platform/error.h"

namespace cmd {

// Writes a command's one-line result and a line feed to standard output. A
// result that cannot be written is a failure, reported alone: callers read it
// from a pipe or a command substitution.
platform::Status PrintResult(cli::Io& io, std::string_view line);

}  // namespace cmd
