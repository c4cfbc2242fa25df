#include "cli/complete.h"

#include <algorithm>

#include "cli/parse.h"
#include "cli/select.h"
#include "platform/quote.h"

namespace cli {
namespace {

using platform::PlainList;

bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && (arg[1] != '-' || arg.size() >= 3);
}

const Option* FindForCompletion(const Invocation& inv, std::string_view name) {
  const Command& cmd = *inv.command;
  if (name.size() == 1) {
    const Option* o = cmd.FindShorthand(name, inv.help_option());
    return o ? cmd.FindOption(o->name(), inv.help_option()) : nullptr;
  }
  return cmd.FindOption(name, inv.help_option());
}

// Whether the word being completed is an option's value: written as
// "--name=value" or "-x=value", or standing after an option that takes one.
struct ValueCheck {
  const Option* option = nullptr;  // the option whose value it is
  bool after_option = false;       // the option is the word before it: not an argument
  std::string_view to_complete;    // within the word
};

// Fails when the option named is unknown; *check then keeps the words as they are.
platform::Status CheckOptionValue(const Invocation& inv, const std::string& last,
                                  ValueCheck* check) {
  const Command& cmd = *inv.command;
  *check = {nullptr, false, last};
  if (cmd.no_option_parsing) return {};
  std::string name;
  bool with_equal = false;
  if (!last.empty() && last[0] == '-') {
    const auto eq = last.find('=');
    if (eq == std::string::npos) return {};  // an option name is being typed
    name = std::string_view(last).substr(0, eq).starts_with("--") ? last.substr(2, eq - 2)
                                                                  : last.substr(eq - 1, 1);
    check->to_complete = std::string_view(last).substr(eq + 1);
    with_equal = true;
  }
  if (name.empty() && !inv.args.empty()) {
    const std::string& prev = inv.args.back();
    if (LooksLikeOption(prev) && prev.find('=') == std::string::npos) {
      name = prev.starts_with("--") ? prev.substr(2) : prev.substr(prev.size() - 1);
      check->after_option = true;
    }
  }
  if (name.empty()) return {};
  const Option* option = FindForCompletion(inv, name);
  if (!option) {
    *check = {nullptr, false, last};
    return platform::Error("Subcommand '" + std::string(cmd.Name()) + "' does not support flag '" +
                           name + "'");
  }
  if (!with_equal && option->kind() == OptionKind::Bool) {
    check->after_option = false;  // a boolean takes no value: the word is an argument
    option = nullptr;
  }
  check->option = option;
  return {};
}

// Appends the line "<dashes><name>\t<description>": the description's first line only.
void AddCandidate(std::string_view dashes, std::string_view name, std::string_view description,
                  std::string* lines) {
  description = description.substr(0, description.find('\n'));
  ((((*lines += dashes) += name) += '\t') += description) += '\n';
}

// Whether dashes followed by name begins with word.
bool FormStartsWith(std::string_view dashes, std::string_view name, std::string_view word) {
  if (word.size() <= dashes.size()) return dashes.starts_with(word);
  return word.starts_with(dashes) && name.starts_with(word.substr(dashes.size()));
}

void AddOptionCandidates(const Invocation& inv, const std::vector<const Option*>& options,
                         std::string_view word, std::string* lines) {
  for (const Option* o : options) {
    if (inv.Given(*o)) continue;
    if (FormStartsWith("--", o->name(), word)) AddCandidate("--", o->name(), o->help(), lines);
    if (!o->shorthand().empty() && FormStartsWith("-", o->shorthand(), word)) {
      AddCandidate("-", o->shorthand(), o->help(), lines);
    }
  }
}

// Whether an option of the command's own, not shadowing a persistent one, was given.
bool GivenOwnOption(const Invocation& inv) {
  const Command& cmd = *inv.command;
  for (const Option* o : inv.given) {
    const bool own = o == inv.help_option() || cmd.local_options().Find(o->name()) == o;
    if (own && !cmd.persistent_options().Find(o->name())) return true;
  }
  return false;
}

// A line "name\tshort description" for each listed subcommand of cmd, in name
// order, whose name begins with prefix.
void AddSubcommandCandidates(const Command& cmd, std::string_view prefix, std::string* lines) {
  for (const Command* c : cmd.SortedChildren()) {
    if (c->IsListed() && c->Name().starts_with(prefix)) {
      AddCandidate("", c->Name(), c->short_desc, lines);
    }
  }
}

}  // namespace

platform::Status Complete(const Command& root, const Args& words, CompletionAnswer* a) {
  *a = {};
  a->lines.reserve(1024);  // one allocation for the answers of this program's commands
  const std::string& last = words.back();
  Invocation inv;
  if (Select(root, Args(words.begin(), words.end() - 1), Scope::kEvery, &inv).failed()) {
    return platform::Error("unable to find a command for arguments: " +
                           PlainList(Args(words.begin(), words.end() - 1)));
  }
  const Command& cmd = *inv.command;
  ValueCheck check;
  const platform::Status unknown_option = CheckOptionValue(inv, last, &check);
  if (check.after_option) inv.args.pop_back();
  if (!cmd.no_option_parsing) {
    const Args parsed = inv.args;  // what the report names; parsing takes them apart
    if (auto err = ParseOptions(&inv); err.failed()) {
      return platform::Error("Error while parsing flags from args " + PlainList(parsed) + ": " +
                             err.error().message());
    }
  }
  // After "--" every word is an argument, so an unknown option name does not matter.
  if (unknown_option.failed() && !inv.after_terminator) return unknown_option;
  if (inv.help_option() && inv.Given(*inv.help_option())) {
    a->directive = kDirectiveNoFileComp;
    return {};
  }
  const std::string_view word = check.to_complete;
  const Option* value_of = inv.after_terminator ? nullptr : check.option;
  if (!check.option && !word.empty() && word[0] == '-' && word.find('=') == std::string::npos &&
      !inv.after_terminator) {
    const OptionListings listings = cmd.Listings(inv.help_option());
    AddOptionCandidates(inv, listings.inherited, word, &a->lines);
    AddOptionCandidates(inv, listings.local, word, &a->lines);
    a->directive = kDirectiveNoFileComp;
    if (!cmd.no_option_parsing) return {};
  } else if (!check.option && inv.args.empty() && !GivenOwnOption(inv)) {
    AddSubcommandCandidates(cmd, word, &a->lines);
    const auto listed = [](const Command* c) { return c->IsListed(); };
    if (std::any_of(cmd.children().begin(), cmd.children().end(), listed)) {
      a->directive = kDirectiveNoFileComp;
    }
  }
  if (!value_of && cmd.IsHelpCommand()) {
    // The words after "help" name a command: offer its subcommands.
    a->directive = kDirectiveNoFileComp;
    Invocation topic;
    if (Select(root, inv.args, Scope::kEvery, &topic).ok()) {
      AddSubcommandCandidates(*topic.command, word, &a->lines);
    }
  } else if (!value_of && cmd.no_file_arguments) {
    a->directive = kDirectiveNoFileComp;
  }
  return {};
}

}  // namespace cli
