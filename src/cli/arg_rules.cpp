/*
 * Argument rules take a command and its positional arguments and return a default Status to accept
 * them, or an error whose message quotes the stray argument or gives both counts.
 */
#include "cli/arg_rules.h"

#include <string>

#include "cli/quote.h"

namespace cli {

platform::Status NoArgs(const Command& cmd, const Args& args) {
  if (args.empty()) return {};
  return platform::Error("unknown command " + Quote(args[0]) + " for " + Quote(cmd.Path()));
}

ArgRule MinimumArgs(std::size_t n) {
  return [n](const Command&, const Args& args) -> platform::Status {
    if (args.size() >= n) return {};
    return platform::Error("requires at least " + std::to_string(n) + " arg(s), only received " +
                           std::to_string(args.size()));
  };
}

}  // namespace cli
