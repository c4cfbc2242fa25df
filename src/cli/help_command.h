#pragma once

#include "cli/command.h"

namespace cli {

// Attaches the built-in "help" command to root (made once, owned by root) when
// root has subcommands.
void AttachHelpCommand(Command& root);

}  // namespace cli
