#pragma once

// The answer to a completion request: its candidates, and the directive bits
// that tell the shell what to do with them.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace cli {

// The bits that end a completion answer and tell the shell what to do with
// it: 1 error, 2 no space, 4 no file completion, 8 file extensions only,
// 16 directories only, 32 keep the order. The front end sets these two.
inline constexpr int kDirectiveNoSpace = 2;
inline constexpr int kDirectiveNoFileComp = 4;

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
