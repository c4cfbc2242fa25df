#pragma once

#include "cli/command.h"

namespace cli {

// Refuses every positional argument: "unknown command %q for %q".
platform::Status NoArgs(const Command& cmd, const Args& args);

// Wants at least n positional arguments.
ArgRule MinimumArgs(std::size_t n);

}  // namespace cli
