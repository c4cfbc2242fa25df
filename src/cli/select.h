#pragma once

#include <optional>
#include <string>

#include "cli/command.h"

namespace cli {

struct Selection {
  Command* command = nullptr;  // where the search ended
  Args args;                   // the arguments without the command words
  std::string called_as;       // the word that named the command (name or alias)
  std::optional<std::string> error;  // set when the root was left with an unknown word
};

// Selects the command that the command words name, starting at root. Options
// and their values are passed over using only the options known at each level.
Selection Select(Command& root, const Args& args);

}  // namespace cli
