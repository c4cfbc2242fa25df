#pragma once

// Selection of the command that the command words name, and the suggestions
// for a word that names none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Edit distance with insertion, deletion and substitution costing 1, over bytes
// after lowering ASCII letters.
std::size_t CaseFoldedDistance(std::string_view a, std::string_view b);

// Names of parent's available subcommands, in attachment order, that are close
// to word (distance 2 or less) or begin with it, ignoring case.
std::vector<std::string> Suggestions(const Command& parent, std::string_view word);

// "" or "\n\nDid you mean this?\n" followed by "\t<name>\n" for each suggestion.
std::string SuggestionText(const Command& parent, std::string_view word);

}  // namespace cli
