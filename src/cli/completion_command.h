#pragma once

// The built-in "completion" command, with one command per shell that writes
// that shell's completion script.

#include <vector>

#include "cli/command.h"

namespace cli {

// The "completion" command and its commands, one per shell.
struct CompletionCommands {
  Command completion;
  // Reserved once for every shell before the first is made: the tree points at them.
  std::vector<Command> shells;
  bool no_descriptions = false;  // the shells' --no-descriptions
};

// Makes and attaches "completion" with one subcommand per shell, each writing
// its script, unless root has no subcommands or already has a "completion".
void AttachCompletionCommand(Command& root, CompletionCommands& commands);

}  // namespace cli
