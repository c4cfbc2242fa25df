#pragma once

#include "cli/command.h"

namespace cli {

// Attaches "completion" with one subcommand per shell, each writing its script,
// unless root has no subcommands or already has a "completion".
void AttachCompletionCommand(Command& root);

}  // namespace cli
