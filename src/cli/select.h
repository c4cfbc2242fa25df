#pragma once

// Selection of the command that the command words name.

#include "cli/command.h"

namespace cli {

// Which commands the selection may find.
enum class Scope {
  kEvery,     // the run's own words, and words inside the run of a command found only when called
  kListable,  // words inside any other run (the help command's topic): not those commands
};

// Selects the command that the command words name, starting at root: fills
// *out with it, the name it was called by and the words without the command
// words, and makes its help option. Options and their values are passed over
// using only the options known at each level. Fails when the root is left
// with an unknown word ("unknown command ..."); out->command is then the root.
platform::Status Select(const Command& root, Args words, Scope scope, Invocation* out);

}  // namespace cli
