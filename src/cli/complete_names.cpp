/*
 * Builds a command's subcommand candidates and says whether it has any, both through one test of
 * what may be offered, so a prefix that matches nothing can be told from a command with nothing to
 * offer.
 */
#include "cli/complete_names.h"

namespace cli {
namespace {

// IsAvailable leaves out the parent's help command, so it is let in here by address.
bool Offered(const Command& parent, const Command& c) {
  return c.IsAvailable() || parent.help_command == &c;
}

}  // namespace

std::vector<std::string> SubcommandCandidates(const Command& cmd, std::string_view prefix) {
  std::vector<std::string> out;
  for (const Command* c : cmd.SortedChildren()) {
    const std::string name = c->Name();
    if (Offered(cmd, *c) && name.compare(0, prefix.size(), prefix) == 0 &&
        prefix.size() <= name.size()) {
      out.push_back(name + "\t" + c->short_desc);
    }
  }
  return out;
}

bool OffersSubcommands(const Command& cmd) {
  for (const Command* c : cmd.children()) {
    if (Offered(cmd, *c)) return true;
  }
  return false;
}

}  // namespace cli
