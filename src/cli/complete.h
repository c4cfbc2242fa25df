#pragma once

// The answer to a completion request: its candidates, and the directive bits
// that tell the shell what to do with them.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace cli {

// The bits that end a completion answer and tell the shell what to do with it.
inline constexpr int kDirectiveError = 1;
inline constexpr int kDirectiveNoSpace = 2;
inline constexpr int kDirectiveNoFileComp = 4;
inline constexpr int kDirectiveFilterFileExt = 8;
inline constexpr int kDirectiveFilterDirs = 16;
inline constexpr int kDirectiveKeepOrder = 32;

// The names of the set bits joined by ", ", or "default" when none is set.
std::string DirectiveNames(int directive);

struct CompletionAnswer {
  std::vector<std::string> candidates;  // "candidate" or "candidate\tdescription"
  int directive = 0;
};

// The candidates for the last of words (the word being completed, possibly
// empty) after the words before it, which name a command under root and may
// hold options. Options among the words are parsed into that command. Fails
// when no candidates can be found, saying why; the answer is then empty.
// Called inside the run of the completion request command.
platform::Status Complete(const Command& root, const Args& words, CompletionAnswer* answer);

}  // namespace cli
