#pragma once

// What the front end prints about commands: help and usage text, error
// reports, and the built-in "help" command.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace cli {

// The help text: the long (else short) description, then the usage block for a
// command that has an action or subcommands. Written to io.out.
void PrintHelp(Command& cmd, Io& io);

// The usage block: "Usage:" and the sections that apply, ending in one line break.
std::string UsageText(Command& cmd);

// The aligned listing of the options, in the order given.
std::string OptionListing(const std::vector<Option*>& options);

// The use line: "yulegrab getinput [flags]".
std::string UseLine(const Command& cmd);

// The help option, added to cmd's own options unless cmd already has "help".
void AddHelpOption(Command& cmd);

// Writes the error report to io.err. When the failure came from the selection
// itself (selected false), a hint to run --help follows; otherwise the usage
// block of the selected command and an empty line.
void ReportError(Io& io, Command& cmd, std::string_view message, bool selected);

// The one "Error:" line of a failure that is reported without usage.
void ReportPlainError(Io& io, std::string_view message);

// Attaches the built-in "help" command to root (made once, owned by root) when
// root has subcommands. Complete() offers the help topics.
void AttachHelpCommand(Command& root);

}  // namespace cli
