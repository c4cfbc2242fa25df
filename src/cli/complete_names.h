#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace cli {

// "name\tshort description" for each available subcommand of cmd (and its help
// command), in name order, whose name begins with prefix.
std::vector<std::string> SubcommandCandidates(const Command& cmd, std::string_view prefix);

// Whether cmd has an available subcommand or a help command among its children.
bool OffersSubcommands(const Command& cmd);

}  // namespace cli
