#pragma once

// The completion scripts, and the built-in "completion" command that writes them.

#include <string>
#include <string_view>

#include "cli/command.h"

namespace cli {

enum class Shell { Bash, Zsh, Fish, PowerShell };

// ComposeCompletionScript returns the completion script for one shell, made for
// the program's name: it registers completion for that name and asks the
// program's `__complete` request command for candidates, or `__completeNoDesc`
// when descriptions are not wanted.
std::string ComposeCompletionScript(Shell shell, std::string_view program, bool descriptions);

// The "completion" command and its commands, one per shell.
struct CompletionCommands {
  Command completion;
  Command shells[4];
  bool no_descriptions = false;  // the shells' --no-descriptions
};

// Makes and attaches "completion" with one subcommand per shell, each writing
// its script, unless root has no subcommands or already has a "completion".
void AttachCompletionCommand(Command& root, CompletionCommands& commands);

}  // namespace cli
