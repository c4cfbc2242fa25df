#pragma once

#include "cli/command.h"

namespace cli {

// Runs root against the command-line words: attaches the built-in commands,
// selects a command, parses its options, then shows help or runs the start-up
// hooks and the action. Reports any failure on io.err. Returns the exit
// status: 0 for success or help shown, 1 for a failure.
int Run(Command& root, const Args& words, Io& io);

}  // namespace cli
