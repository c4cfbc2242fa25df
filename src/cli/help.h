#pragma once

// What the front end prints about commands: help and usage text, error
// reports, and the built-in "help" command.

#include <string>
#include <string_view>

#include "cli/command.h"

namespace cli {

// The help text of the selected command: the long (else short) description,
// then the usage block for a command that has an action or subcommands.
// Written to io.out.
void PrintHelp(const Invocation& inv, Io& io);

// The usage block: "Usage:" and the sections that apply, ending in one line
// break. help is the command's help option, or null where it has none.
std::string UsageText(const Command& cmd, const Option* help);

// The use line: "yulegrab getinput [flags]".
std::string UseLine(const Command& cmd, const Option* help);

// Writes the error report to io.err. When the failure came from the selection
// itself (selected false), a hint to run --help follows; otherwise the usage
// block of the selected command and an empty line.
void ReportError(Io& io, const Invocation& inv, std::string_view message, bool selected);

// The one "Error:" line of a failure that is reported without usage.
void ReportPlainError(Io& io, std::string_view message);

// Makes help the built-in "help" command and attaches it to root, when root
// has subcommands. Complete() offers the help topics.
void AttachHelpCommand(Command& root, Command& help);

}  // namespace cli
