#pragma once

#include "cli/command.h"
#include "cli/completion_command.h"

namespace cli {

// The front end's own commands: help, completion with one command per shell,
// and the hidden completion request command.
struct BuiltIns {
  Command help;
  CompletionCommands completion;
  Command request;
};

// Attaches the built-in commands to root, after the program's own: the last
// step of building the tree.
void AttachBuiltIns(Command& root, BuiltIns& builtins);

// Runs root against the command-line words: selects a command, parses its
// options, then shows help or runs the start-up hooks and the action. Reports
// any failure on io.err. Returns the exit status: 0 for success or help
// shown, 1 for a failure.
int Run(const Command& root, Args words, Io& io);

}  // namespace cli
