#pragma once

// The answer to a completion request: its candidates, and the directive bits
// that tell the shell what to do with them.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace cli {

// One bit of the directive, the number that ends a completion answer and
// tells the shell what to do with the candidates.
struct DirectiveBit {
  int value;
  std::string_view name;  // as the request's report on standard error names it
};

// Every bit the scripts honour, with what it asks of the shell. With none set
// (the report says "default"), the shell may offer file names.
inline constexpr DirectiveBit kDirectiveBits[] = {
    {1, "error"},                   // the request failed: offer nothing
    {2, "no-space"},                // add no blank after the completed word
    {4, "no-file-completion"},      // offer no file names, even without candidates
    {8, "filter-file-extensions"},  // offer only file names with the extensions given
    {16, "filter-directories"},     // offer only directory names
    {32, "keep-order"},             // keep the candidates in the order given
};

// The value of the bit named name; 0 for a name the table lacks.
constexpr int DirectiveBitValue(std::string_view name) {
  for (const DirectiveBit& bit : kDirectiveBits) {
    if (bit.name == name) return bit.value;
  }
  return 0;
}

// The one bit the front end sets; the scripts honour every bit of the table.
inline constexpr int kDirectiveNoFileComp = DirectiveBitValue("no-file-completion");
static_assert(kDirectiveNoFileComp != 0, "a bit of kDirectiveBits");

struct CompletionAnswer {
  // A line for each candidate, "candidate\tdescription\n" (the description's first line,
  // perhaps empty), in one buffer: a Tab allocates once for them all.
  std::string lines;
  int directive = 0;
};

// The candidates for the last of words (the word being completed, possibly
// empty) after the words before it, which name a command under root and may
// hold options. Options among the words are parsed into that command. Fails
// when no candidates can be found, saying why; the answer is then empty.
// Called inside the run of the completion request command.
platform::Status Complete(const Command& root, const Args& words, CompletionAnswer* answer);

}  // namespace cli
