#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace cli {

// The help text: the long (else short) description, then the usage block for a
// command that has an action or subcommands. Written to io.out.
void PrintHelp(Command& cmd, Io& io);

// The usage block: "Usage:" and the sections that apply, ending in one line break.
std::string UsageText(Command& cmd);

// The usage block on io.err.
void PrintUsage(Command& cmd, Io& io);

// The aligned listing of the options that are not hidden, in the order given.
std::string OptionListing(const std::vector<Option*>& options);

// The use line: "yulegrab getinput [flags]".
std::string UseLine(const Command& cmd);

// The help option, added to cmd's own options unless cmd already has "help".
void AddHelpOption(Command& cmd);

}  // namespace cli
