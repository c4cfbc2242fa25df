#pragma once

#include "cli/command.h"

namespace cli {

// Parses the options among inv->args against the selected command (own,
// help, persistent and inherited options), storing each value in its target
// and noting it in inv->given; leaves the positional arguments in inv->args.
// The first failure ends parsing; its message is the one the error report shows.
platform::Status ParseOptions(Invocation* inv);

}  // namespace cli
