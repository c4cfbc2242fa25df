#include "cli/help.h"

#include <algorithm>

#include "cli/select.h"
#include "platform/quote.h"
#include "platform/text.h"

namespace cli {
namespace {

using platform::Quote;
using platform::QuoteList;
using platform::TrimRightSpace;

std::string LeftPart(const Option& o) {
  std::string left =
      o.shorthand().empty() ? "      --" : "  -" + std::string(o.shorthand()) + ", --";
  left += o.name();
  if (o.kind() == OptionKind::Int) left += " int";
  if (o.kind() == OptionKind::Text) left += " string";
  return left;
}

platform::Status ShowHelpTopic(const Invocation& inv, Io& io) {
  const Command& root = inv.command->Root();
  Invocation topic;
  if (Select(root, inv.args, Scope::kListable, &topic).failed()) {
    // The root was not run, so its listing has no help option.
    (void)io.err.Write("Unknown help topic " + QuoteList(inv.args) + "\n" +
                       UsageText(root, nullptr));
    return {};
  }
  PrintHelp(topic, io);
  return {};
}

// The aligned listing of the options, in the order given.
std::string OptionListing(const std::vector<const Option*>& options) {
  std::size_t width = 0;
  for (const Option* o : options) width = std::max(width, LeftPart(*o).size());
  // A line break in help text must resume at the help column: the first of width + 4 blanks
  // becomes the line break, leaving width + 3, the widest left part plus the gap. With "  -d,
  // --day int" as the widest, 15 characters, help starts after 18.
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
    if (!o->HasZeroDefault()) {
      out += o->kind() == OptionKind::Text ? " (default " + Quote(o->default_text()) + ")"
                                           : " (default " + o->default_text() + ")";
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string UseLine(const Command& cmd, const Option* help) {
  std::string line = cmd.parent() ? cmd.parent()->Path() + " " : "";
  line += cmd.use;
  if (!cmd.no_options_in_use_line && line.find("[flags]") == std::string::npos) {
    const OptionListings listings = cmd.Listings(help);
    if (!listings.local.empty() || !listings.inherited.empty()) line += " [flags]";
  }
  return line;
}

std::string UsageText(const Command& cmd, const Option* help) {
  std::string out = "Usage:";
  const bool subcommands = cmd.HasAvailableSubcommands();
  if (cmd.action) out += "\n  " + UseLine(cmd, help);
  if (subcommands) out += "\n  " + cmd.Path() + " [command]";
  if (!cmd.aliases.empty()) {
    out += "\n\nAliases:\n  ";
    out += cmd.Name();
    for (std::string_view a : cmd.aliases) (out += ", ") += a;
  }
  if (subcommands) {
    out += "\n\nAvailable Commands:";
    std::size_t width = 11;  // the name column: the longest name, at least 11
    for (const Command* c : cmd.children()) width = std::max(width, c->Name().size());
    for (const Command* c : cmd.SortedChildren()) {
      if (!c->IsListed()) continue;
      std::string name(c->Name());
      name.resize(width, ' ');
      (out += "\n  " + name + " ") += c->short_desc;
    }
  }
  const OptionListings listings = cmd.Listings(help);
  if (!listings.local.empty()) {
    out += "\n\nFlags:\n" + std::string(TrimRightSpace(OptionListing(listings.local)));
  }
  if (!listings.inherited.empty()) {
    out += "\n\nGlobal Flags:\n" + std::string(TrimRightSpace(OptionListing(listings.inherited)));
  }
  if (subcommands) {
    out += "\n\nUse \"" + cmd.Path() + " [command] --help\" for more information about a command.";
  }
  out += '\n';
  return out;
}

void PrintHelp(const Invocation& inv, Io& io) {
  const Command& cmd = *inv.command;
  const std::string text =
      cmd.long_desc.empty() ? std::string(cmd.short_desc) : cmd.LongDescription();
  std::string out;
  if (!text.empty()) {
    out += TrimRightSpace(text);
    out += "\n\n";
  }
  if (cmd.action || !cmd.children().empty()) out += UsageText(cmd, inv.help_option());
  (void)io.out.Write(out);  // a failed write of help is not reported
}

void ReportError(Io& io, const Invocation& inv, std::string_view message, bool selected) {
  std::string out = platform::ErrorLine(message);
  if (selected) {
    out += UsageText(*inv.command, inv.help_option());
    out += '\n';
  } else {
    out += "Run '" + inv.command->Path() + " --help' for usage.\n";
  }
  (void)io.err.Write(out);  // nothing is left to tell if stderr fails
}

void ReportPlainError(Io& io, std::string_view message) {
  (void)io.err.Write(platform::ErrorLine(message));
}

void AttachHelpCommand(Command& root, Command& help) {
  if (root.children().empty()) return;
  help.Describe("help [command]", "Help about any command",
                "Help provides help for any command in the application.\n"
                "Simply type @PROGRAM@ help [path to command] for full details.");
  help.action = ShowHelpTopic;
  // The root keeps a pointer, so the caller's help object must outlive its use through root.
  root.help_command = &help;
  root.Attach(help);
}

}  // namespace cli
