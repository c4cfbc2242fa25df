#pragma once

#include <string>

#include "cli/command.h"

namespace manpage {

struct PageInfo {
  std::string version;  // shown in the page footer: "yulegrab 0.1.0"
  std::string date;     // shown in the page footer: "2024-12-01"
};

// ManPage writes the manual page for a complete command tree (the program's
// commands with the built-in help and completion commands attached) in roff.
// Every option's help option is added first, so the page lists what --help
// lists, from the same records.
std::string ManPage(const cli::Command& root, const PageInfo& info);

}  // namespace manpage
