#include "cli/complete.h"

#include "cli/help.h"
#include "cli/parse.h"
#include "cli/select.h"
#include "platform/quote.h"

namespace cli {
namespace {

using platform::PlainList;

bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && (arg[1] != '-' || arg.size() >= 3);
}

Option* FindForCompletion(const Command& cmd, std::string_view name) {
  if (name.size() == 1) {
    const Option* o = cmd.FindShorthand(name);
    return o ? cmd.FindOption(o->name()) : nullptr;
  }
  return cmd.FindOption(name);
}

// Whether the word being completed is an option's value: written as
// "--name=value" or "-x=value", or standing after an option that takes one.
struct ValueCheck {
  Option* option = nullptr;
  Args args;
  std::string to_complete;
  std::optional<std::string> error;
};

ValueCheck CheckOptionValue(const Command& cmd, const Args& args, const std::string& last) {
  ValueCheck check{nullptr, args, last, std::nullopt};
  if (cmd.no_option_parsing) return check;
  std::string name;
  bool with_equal = false;
  if (!last.empty() && last[0] == '-') {
    const auto eq = last.find('=');
    if (eq == std::string::npos) return check;  // an option name is being typed
    name = std::string_view(last).substr(0, eq).starts_with("--") ? last.substr(2, eq - 2)
                                                                  : last.substr(eq - 1, 1);
    check.to_complete = last.substr(eq + 1);
    with_equal = true;
  }
  if (name.empty() && !args.empty()) {
    const std::string& prev = args.back();
    if (LooksLikeOption(prev) && prev.find('=') == std::string::npos) {
      name = prev.starts_with("--") ? prev.substr(2) : prev.substr(prev.size() - 1);
      check.args.pop_back();
    }
  }
  if (name.empty()) return check;
  Option* option = FindForCompletion(cmd, name);
  if (!option) {
    return {nullptr, args, last,
            "Subcommand '" + cmd.Name() + "' does not support flag '" + name + "'"};
  }
  if (!with_equal && option->kind() == OptionKind::Bool) {
    check.args = args;  // a boolean takes no value: the word is an argument
    option = nullptr;
  }
  check.option = option;
  return check;
}

void AddOptionCandidates(const std::vector<Option*>& options, std::string_view word,
                         std::vector<std::string>& out) {
  for (const Option* o : options) {
    if (o->changed()) continue;
    const std::string long_form = "--" + o->name();
    if (long_form.starts_with(word)) out.push_back(long_form + "\t" + o->help());
    const std::string short_form = "-" + o->shorthand();
    if (!o->shorthand().empty() && short_form.starts_with(word)) {
      out.push_back(short_form + "\t" + o->help());
    }
  }
}

bool GivenOwnOption(const Command& cmd) {
  for (const Option* o : cmd.local_options().All()) {
    if (o->changed() && !cmd.persistent_options().Find(o->name())) return true;
  }
  return false;
}

bool Offered(const Command& parent, const Command& c) {
  return c.IsAvailable() || parent.help_command == &c;
}

// "name\tshort description" for each available subcommand of cmd (and its help
// command), in name order, whose name begins with prefix.
std::vector<std::string> SubcommandCandidates(const Command& cmd, std::string_view prefix) {
  std::vector<std::string> out;
  for (const Command* c : cmd.SortedChildren()) {
    const std::string name = c->Name();
    if (Offered(cmd, *c) && name.starts_with(prefix)) {
      out.push_back(name + "\t" + c->short_desc);
    }
  }
  return out;
}

// Whether cmd has an available subcommand or a help command among its children.
bool OffersSubcommands(const Command& cmd) {
  for (const Command* c : cmd.children()) {
    if (Offered(cmd, *c)) return true;
  }
  return false;
}

bool IsHelpCommand(const Command& cmd) {
  return cmd.parent() && cmd.parent()->help_command == &cmd;
}

// The words after "help" name a command: offer its subcommands.
std::vector<std::string> HelpTopicCandidates(Command& root, const Args& args,
                                             std::string_view to_complete, int& directive) {
  directive = kDirectiveNoFileComp;
  Selection sel = Select(root, args);
  if (sel.error) return {};
  return SubcommandCandidates(*sel.command, to_complete);
}

}  // namespace

CompletionAnswer Complete(Command& root, const Args& words) {
  CompletionAnswer a;
  const std::string last = words.back();
  const Args before(words.begin(), words.end() - 1);
  Selection sel = Select(root, before);
  if (sel.error) {
    a.error = "unable to find a command for arguments: " + PlainList(before);
    return a;
  }
  Command& cmd = *sel.command;
  a.command = &cmd;
  if (!cmd.no_option_parsing) AddHelpOption(cmd);

  ValueCheck check = CheckOptionValue(cmd, sel.args, last);
  Args args = check.args;
  bool after_terminator = false;
  if (!cmd.no_option_parsing) {
    ParsedArgs parsed;
    if (auto err = ParseOptions(cmd, check.args, parsed); err.failed()) {
      a.error = "Error while parsing flags from args " + PlainList(check.args) + ": " +
                err.error().message();
      return a;
    }
    after_terminator = parsed.saw_terminator;
    args = parsed.positional;
  }
  // After "--" every word is an argument, so an unknown option name does not matter.
  if (check.error && !after_terminator) {
    a.error = check.error;
    return a;
  }
  if (const Option* help = cmd.FindOption("help"); help && help->changed()) {
    a.directive = kDirectiveNoFileComp;
    return a;
  }
  const std::string& word = check.to_complete;
  Option* value_of = after_terminator ? nullptr : check.option;
  if (!check.option && !word.empty() && word[0] == '-' && word.find('=') == std::string::npos &&
      !after_terminator) {
    AddOptionCandidates(cmd.InheritedListing(), word, a.candidates);
    AddOptionCandidates(cmd.LocalListing(), word, a.candidates);
    a.directive = kDirectiveNoFileComp;
    if (a.candidates.size() == 1 && a.candidates[0].back() == '=') a.directive = kDirectiveNoSpace;
    if (!cmd.no_option_parsing) return a;
  } else if (!check.option) {
    if (args.empty() && !GivenOwnOption(cmd)) {
      a.candidates = SubcommandCandidates(cmd, word);
      if (OffersSubcommands(cmd)) a.directive = kDirectiveNoFileComp;
    }
  }
  if (!value_of) {
    std::vector<std::string> more;
    if (IsHelpCommand(cmd)) {
      more = HelpTopicCandidates(root, args, word, a.directive);
    } else if (cmd.complete_args) {
      more = cmd.complete_args(cmd, args, word, a.directive);
    }
    a.candidates.insert(a.candidates.end(), more.begin(), more.end());
  }
  return a;
}

std::string DirectiveNames(int directive) {
  struct Bit {
    int bit;
    const char* name;
  };
  static constexpr Bit kBits[] = {
      {kDirectiveError, "error"},
      {kDirectiveNoSpace, "no-space"},
      {kDirectiveNoFileComp, "no-file-completion"},
      {kDirectiveFilterFileExt, "filter-file-extensions"},
      {kDirectiveFilterDirs, "filter-directories"},
      {kDirectiveKeepOrder, "keep-order"},
  };
  std::string out;
  for (const Bit& b : kBits) {
    if (!(directive & b.bit)) continue;
    if (!out.empty()) out += ", ";
    out += b.name;
  }
  return out.empty() ? "default" : out;
}

}  // namespace cli
