#include "cli/help.h"

#include <algorithm>
#include <memory>

#include "cli/select.h"
#include "platform/quote.h"
#include "platform/text.h"

namespace cli {
namespace {

using platform::Quote;
using platform::QuoteList;
using platform::TrimRightSpace;

bool IsZeroDefault(const Option& o) {
  switch (o.kind()) {
    case OptionKind::Bool:
      return o.default_text() == "false";
    case OptionKind::Int:
      return o.default_text() == "0";
    case OptionKind::Text:
      return o.default_text().empty();
  }
  return true;
}

std::string LeftPart(const Option& o) {
  std::string left = o.shorthand().empty() ? "      --" + o.name()
                                           : "  -" + o.shorthand() + ", --" + o.name();
  if (o.kind() == OptionKind::Int) left += " int";
  if (o.kind() == OptionKind::Text) left += " string";
  return left;
}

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

std::string ErrorLine(std::string_view message) {
  std::string line = "Error: ";
  line += message;
  line += '\n';
  return line;
}

}  // namespace

std::string OptionListing(const std::vector<Option*>& options) {
  std::size_t width = 0;
  for (const Option* o : options) width = std::max(width, LeftPart(*o).size());
  std::string continuation(width + 4, ' ');
  continuation[0] = '\n';
  std::string out;
  for (const Option* o : options) {
    const std::string left = LeftPart(*o);
    out += left;
    out.append(width - left.size() + 3, ' ');
    for (char c : o->help()) {
      if (c == '\n') {
        out += continuation;
      } else {
        out += c;
      }
    }
    if (!IsZeroDefault(*o)) {
      out += o->kind() == OptionKind::Text ? " (default " + Quote(o->default_text()) + ")"
                                           : " (default " + o->default_text() + ")";
    }
    out += '\n';
  }
  return out;
}

std::string UseLine(const Command& cmd) {
  std::string line = cmd.parent() ? cmd.parent()->Path() + " " + cmd.use : cmd.use;
  if (!cmd.no_options_in_use_line && line.find("[flags]") == std::string::npos &&
      cmd.HasOptions()) {
    line += " [flags]";
  }
  return line;
}

std::string UsageText(Command& cmd) {
  std::string out = "Usage:";
  const bool subcommands = cmd.HasAvailableSubcommands();
  if (cmd.action) out += "\n  " + UseLine(cmd);
  if (subcommands) out += "\n  " + cmd.Path() + " [command]";
  if (!cmd.aliases.empty()) {
    out += "\n\nAliases:\n  " + cmd.Name();
    for (const auto& a : cmd.aliases) out += ", " + a;
  }
  if (subcommands) {
    out += "\n\nAvailable Commands:";
    for (const Command* c : cmd.SortedChildren()) {
      if (!c->IsAvailable() && c->Name() != "help") continue;
      std::string name = c->Name();
      name.resize(std::max(name.size(), cmd.NameWidth()), ' ');
      out += "\n  " + name + " " + c->short_desc;
    }
  }
  const std::vector<Option*> local = cmd.LocalListing();
  if (!local.empty()) out += "\n\nFlags:\n" + std::string(TrimRightSpace(OptionListing(local)));
  const std::vector<Option*> inherited = cmd.InheritedListing();
  if (!inherited.empty()) {
    out += "\n\nGlobal Flags:\n" + std::string(TrimRightSpace(OptionListing(inherited)));
  }
  if (subcommands) {
    out += "\n\nUse \"" + cmd.Path() + " [command] --help\" for more information about a command.";
  }
  out += '\n';
  return out;
}

void PrintHelp(Command& cmd, Io& io) {
  const std::string& text = cmd.long_desc.empty() ? cmd.short_desc : cmd.long_desc;
  std::string out;
  if (!text.empty()) {
    out += TrimRightSpace(text);
    out += "\n\n";
  }
  if (cmd.action || !cmd.children().empty()) out += UsageText(cmd);
  (void)io.out.Write(out);  // a failed write of help is not reported
}

void AddHelpOption(Command& cmd) {
  if (cmd.FindOption("help")) return;
  const std::string name = cmd.Name();
  cmd.local_options().AddBool("help", "h", false, "help for " + (name.empty() ? "this command" : name));
}

void ReportError(Io& io, Command& cmd, std::string_view message, bool selected) {
  std::string out = ErrorLine(message);
  if (selected) {
    out += UsageText(cmd);
    out += '\n';
  } else {
    out += "Run '" + cmd.Path() + " --help' for usage.\n";
  }
  (void)io.err.Write(out);  // nothing is left to tell if stderr fails
}

void ReportPlainError(Io& io, std::string_view message) { (void)io.err.Write(ErrorLine(message)); }

void AttachHelpCommand(Command& root) {
  if (root.children().empty()) return;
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
  Command& attached = root.Adopt(std::move(help));
  root.help_command = &attached;
  root.Attach(attached);
}

}  // namespace cli
