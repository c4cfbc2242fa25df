#pragma once

#include "cli/command.h"

namespace cli {

struct ParsedArgs {
  Args positional;
  bool saw_terminator = false;  // "--" stood among the arguments
};

// Parses cmd's options from args (own, persistent and inherited options), storing
// each value in its option. The first failure ends parsing; its message is the
// one the error report shows.
platform::Status ParseOptions(Command& cmd, const Args& args, ParsedArgs& out);

}  // namespace cli
