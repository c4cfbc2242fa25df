#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"

namespace cli {

struct CompletionAnswer {
  Command* command = nullptr;  // the command the words name, when found
  std::vector<std::string> candidates;  // "candidate" or "candidate\tdescription"
  int directive = 0;
  std::optional<std::string> error;  // why no candidates could be found
};

// The candidates for the last of words (the word being completed, possibly
// empty) after the words before it, which name a command under root and may
// hold options. Options among the words are parsed into that command.
CompletionAnswer Complete(Command& root, const Args& words);

}  // namespace cli
