/*
 * Gives a root with subcommands its help command and supplies that command's two callbacks.
 * Showing a topic and completing one both resolve the words with Select from the root, so they
 * agree on what a topic is.
 */
#include "cli/help_command.h"

#include <memory>

#include "cli/complete_names.h"
#include "cli/directive.h"
#include "cli/help.h"
#include "cli/quote.h"
#include "cli/select.h"

namespace cli {
namespace {

platform::Status ShowHelpTopic(Command& self, const Args& args, Io& io) {
  Command& root = self.Root();
  Selection sel = Select(root, args);
  if (sel.error) {
    (void)io.err.Write("Unknown help topic " + QuoteList(args) + "\n" + UsageText(root));
    return {};
  }
  AddHelpOption(*sel.command);
  PrintHelp(*sel.command, io);
  return {};
}

// Offers the subcommands of the command that the words after "help" name.
std::vector<std::string> CompleteHelpTopic(Command& self, const Args& args,
                                           std::string_view to_complete, int& directive) {
  // Set before the selection, so an unknown topic gets the same directive.
  directive = kDirectiveNoFileComp;
  Selection sel = Select(self.Root(), args);
  if (sel.error) return {};
  return SubcommandCandidates(*sel.command, to_complete);
}

}  // namespace

void AttachHelpCommand(Command& root) {
  if (root.children().empty()) return;
  // An existing help command is reused: attached if it isn't among the children, otherwise left
  // alone, so calling this again adds no second one.
  if (root.help_command) {
    for (const Command* c : root.children()) {
      if (c == root.help_command) return;
    }
    root.Attach(*root.help_command);
    return;
  }
  auto help = std::make_unique<Command>();
  help->use = "help [command]";
  help->short_desc = "Help about any command";
  help->long_desc = "Help provides help for any command in the application.\nSimply type " +
                    root.Name() + " help [path to command] for full details.";
  help->action = ShowHelpTopic;
  help->complete_args = CompleteHelpTopic;
  Command& attached = root.Adopt(std::move(help));
  root.help_command = &attached;
  root.Attach(attached);
}

}  // namespace cli
