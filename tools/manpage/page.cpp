#include "manpage/page.h"

#include <cctype>
#include <vector>

#include "cli/help.h"
#include "manpage/description.h"
#include "manpage/program_text.h"
#include "manpage/roff.h"
#include "platform/quote.h"

namespace manpage {
namespace {

// Commands in the order in which they were attached, depth first; hidden
// ones are left out as they are from every listing.
void Collect(const cli::Command& cmd, std::vector<const cli::Command*>& out) {
  for (const cli::Command* child : cmd.children()) {
    if (child->hidden) continue;
    out.push_back(child);
    Collect(*child, out);
  }
}

// "yulegrab getinput [flags]" with the command path in bold and each
// bracketed placeholder in italics.
std::string UsageRoff(const std::string& path, std::string_view rest) {
  std::string out = Bold(path);
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (word.empty()) continue;
    out += " ";
    if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
      out += '[';
      out += Italic(word.substr(1, word.size() - 2));
      out += ']';
    } else {
      out += Escape(word);
    }
  }
  return out;
}

std::vector<std::string> UsageLines(const cli::Command& cmd) {
  std::vector<std::string> lines;
  if (cmd.action) {
    // The use line begins with the command path; what follows are placeholders.
    const cli::HelpOption help(cmd);
    const std::string use = cli::UseLine(cmd, &help.option());
    const std::string path = cmd.Path();
    lines.push_back(UsageRoff(path, std::string_view(use).substr(path.size())));
  }
  if (cmd.HasAvailableSubcommands()) lines.push_back(UsageRoff(cmd.Path(), "[command]"));
  return lines;
}

// The default as a reader should take it: the clock's values, which the help
// text shows as numbers, belong to the day the page is read, not built.
std::string DefaultText(const cli::Option& o) {
  if (const char* words = ClockDefault(o)) return words;
  if (o.kind() == cli::OptionKind::Text) return platform::Quote(o.default_text());
  return o.default_text();
}

std::string OptionRoff(const cli::Option& o) {
  std::string out = ".TP\n";
  if (!o.shorthand().empty()) {
    std::string letter = "-";
    out += Bold(letter += o.shorthand()) + ", ";
  }
  out += Bold("--" + std::string(o.name()));
  if (o.kind() != cli::OptionKind::Bool) {
    out += ' ';
    out += Italic(o.kind() == cli::OptionKind::Int ? "int" : "string");
  }
  out += '\n';
  std::string help(o.help());
  if (!o.HasZeroDefault()) help += " (default: " + DefaultText(o) + ")";
  for (size_t start = 0; start <= help.size();) {
    const size_t nl = help.find('\n', start);
    out += TextLine(help.substr(start, nl - start)) + "\n";
    if (nl == std::string::npos) break;
    out += ".br\n";
    start = nl + 1;
  }
  return out;
}

std::string OptionsRoff(const std::vector<const cli::Option*>& options) {
  std::string out;
  for (const cli::Option* o : options) out += OptionRoff(*o);
  return out;
}

// Every command's page shows its help option, as its own --help does.
std::string CommandRoff(const cli::Command& cmd) {
  const cli::HelpOption help(cmd);
  std::string out = ".SS " + MacroArgument(cmd.Path()) + "\n";
  out +=
      DescriptionRoff(cmd.long_desc.empty() ? std::string(cmd.short_desc) : cmd.LongDescription());
  for (const std::string& line : UsageLines(cmd)) out += ".PP\nUsage: " + line + "\n";
  const cli::OptionListings listings = cmd.Listings(&help.option());
  if (!listings.local.empty()) out += ".PP\nOptions:\n" + OptionsRoff(listings.local);
  std::vector<std::string> global;
  for (const cli::Option* o : listings.inherited) {
    global.push_back(Bold("--" + std::string(o->name())));
  }
  if (!global.empty()) {
    out += ".PP\nGlobal options:";
    for (size_t i = 0; i < global.size(); ++i) out += (i ? ", " : " ") + global[i];
    out += " (see\n.BR OPTIONS ).\n";
  }
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string ManPage(const cli::Command& root, const PageInfo& info) {
  std::vector<const cli::Command*> commands;
  Collect(root, commands);

  const std::string name(root.Name());
  std::string out;
  out += ".\\\" Generated at build time from the command records; do not edit.\n";
  // The date stays unescaped: it is digits and hyphens, which readers parse.
  out += ".TH " + MacroArgument(Upper(name)) + " 1 \"" + info.date + "\" " +
         MacroArgument(name + " " + info.version) + " \"User Commands\"\n";

  out += ".SH NAME\n" + Escape(name) + " \\- " + Escape(root.short_desc) + "\n";

  out += ".SH SYNOPSIS\n";
  // One use line per runnable command; the others only show their help.
  bool first = true;
  for (const cli::Command* c : commands) {
    if (!c->action) continue;
    out += (first ? "" : ".br\n") + UsageLines(*c).front() + "\n";
    first = false;
  }

  out += ".SH DESCRIPTION\n" + DescriptionRoff(root.LongDescription());
  out += IntroductionRoff();

  out += ".SH OPTIONS\n";
  out += OptionsIntroductionRoff();
  const cli::HelpOption root_help(root);
  out += OptionsRoff(root.Listings(&root_help.option()).local);

  out += ".SH COMMANDS\n";
  for (const cli::Command* c : commands) out += CommandRoff(*c);

  out += FixedSectionsRoff();
  return out;
}

}  // namespace manpage
