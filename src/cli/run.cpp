#include "cli/run.h"

#include "cli/complete_request.h"
#include "cli/completion_command.h"
#include "cli/help.h"
#include "cli/parse.h"
#include "cli/select.h"

namespace cli {

int Run(Command& root, const Args& words, Io& io) {
  AttachHelpCommand(root);
  AttachCompletionCommand(root);
  AttachCompletionRequestCommand(root, words);

  Selection sel = Select(root, words);
  if (sel.error) {
    ReportError(io, *sel.command, *sel.error, false);
    return 1;
  }
  Command& cmd = *sel.command;
  cmd.called_as = sel.called_as;
  AddHelpOption(cmd);

  Args positional = sel.args;
  if (!cmd.no_option_parsing) {
    ParsedArgs parsed;
    if (auto err = ParseOptions(cmd, sel.args, parsed); err.failed()) {
      ReportError(io, cmd, err.error().message(), true);
      return 1;
    }
    positional = std::move(parsed.positional);
  }
  const Option* help = cmd.FindOption("help");
  if ((help && help->bool_value()) || !cmd.action) {
    PrintHelp(cmd, io);
    return 0;
  }
  for (const Hook& hook : root.startup_hooks) hook();

  if (cmd.arg_rule) {
    if (platform::Status err = cmd.arg_rule(cmd, positional); err.failed()) {
      ReportError(io, cmd, err.error().message(), true);
      return 1;
    }
  }
  if (platform::Status err = cmd.action(cmd, positional, io); err.failed()) {
    if (cmd.failure_without_usage) {
      ReportPlainError(io, err.error().message());
    } else {
      ReportError(io, cmd, err.error().message(), true);
    }
    return 1;
  }
  return 0;
}

}  // namespace cli
