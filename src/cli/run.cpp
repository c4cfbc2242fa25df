#include "cli/run.h"

#include <utility>

#include "cli/complete_request.h"
#include "cli/help.h"
#include "cli/parse.h"
#include "cli/select.h"

namespace cli {

void AttachBuiltIns(Command& root, BuiltIns& builtins) {
  // Help goes first: it attaches only to a root that has children, and must judge that by the
  // program's own commands.
  AttachHelpCommand(root, builtins.help);
  AttachCompletionCommand(root, builtins.completion);
  AttachCompletionRequestCommand(root, builtins.request);
}

int Run(const Command& root, Args words, Io& io) {
  Invocation inv;
  if (platform::Status err = Select(root, std::move(words), Scope::kEvery, &inv); err.failed()) {
    ReportError(io, inv, err.error().message(), false);
    return 1;
  }
  const Command& cmd = *inv.command;
  if (!cmd.no_option_parsing) {
    if (platform::Status err = ParseOptions(&inv); err.failed()) {
      ReportError(io, inv, err.error().message(), true);
      return 1;
    }
  }
  if (inv.help_wanted() || !cmd.action) {
    PrintHelp(inv, io);
    return 0;
  }
  if (cmd.runs_startup_hooks) {
    for (const Hook& hook : root.startup_hooks) hook(inv);
  }

  if (cmd.arg_rule) {
    if (platform::Status err = cmd.arg_rule(inv); err.failed()) {
      ReportError(io, inv, err.error().message(), true);
      return 1;
    }
  }
  if (platform::Status err = cmd.action(inv, io); err.failed()) {
    if (cmd.failure_without_usage) {
      ReportPlainError(io, err.error().message());
    } else {
      ReportError(io, inv, err.error().message(), true);
    }
    return 1;
  }
  return 0;
}

}  // namespace cli
