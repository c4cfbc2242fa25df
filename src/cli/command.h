#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option.h"
#include "platform/error.h"
#include "platform/output.h"

namespace cli {

class Command;
class Invocation;

// The options listed under "Flags:" (the command's own, its help option and
// its persistent ones) and "Global Flags:" (its ancestors' persistent ones that
// no listed option shadows), each in byte order of long name.
struct OptionListings {
  std::vector<const Option*> local;
  std::vector<const Option*> inherited;
};

using Args = std::vector<std::string>;

// Io is where a run writes: results and help to out; reports and diagnostics to err.
struct Io {
  platform::Output& out;
  platform::Output& err;
};

// An action runs the selected command; its positional arguments are inv.args.
using Action = std::function<platform::Status(const Invocation& inv, Io& io)>;
// An argument rule checks the positional arguments after the start-up hooks ran.
using ArgRule = std::function<platform::Status(const Invocation& inv)>;
using Hook = std::function<void(const Invocation& inv)>;

// Command is one node of the command tree: its texts, marks, options and
// subcommands. The tree is built before the first word is read and stays as
// it is; what a run finds out lives in its Invocation. Texts are not copied.
class Command {
 public:
  std::string_view use;  // first word is the name
  std::string_view short_desc;
  // "@PROGRAM@" in it stands for the root's name (see LongDescription).
  std::string_view long_desc;
  std::span<const std::string_view> aliases;
  Action action;     // empty: the command only shows its help
  ArgRule arg_rule;  // empty: no rule
  bool hidden = false;
  bool no_options_in_use_line = false;
  bool no_option_parsing = false;
  // Found only by the selection of the run's own words, and so only in a run
  // that calls it: the completion request command.
  bool only_when_called = false;
  // A failed action is reported by its "Error:" line alone, without the usage
  // block: for commands whose one failure is a result that cannot be written.
  bool failure_without_usage = false;
  // Its arguments are never file names: a completion request for one tells
  // the shell not to offer any.
  bool no_file_arguments = false;

  // The root's start-up hooks, run once per run before the action.
  std::vector<Hook> startup_hooks;
  // Whether the start-up hooks run before this command's action. The completion
  // request answers from the tree alone, and what the hooks prepare (the session
  // token) is for the program's own actions.
  bool runs_startup_hooks = true;
  // The built-in help command attached to this command, if any.
  const Command* help_command = nullptr;

  OptionSet& local_options() { return local_; }
  OptionSet& persistent_options() { return persistent_; }
  const OptionSet& local_options() const { return local_; }
  const OptionSet& persistent_options() const { return persistent_; }

  // The texts help and completion show, set together when the record is made.
  void Describe(std::string_view use_line, std::string_view short_text,
                std::string_view long_text = {}) {
    use = use_line;
    short_desc = short_text;
    long_desc = long_text;
  }

  std::string_view Name() const { return use.substr(0, use.find(' ')); }
  // "yulegrab", "yulegrab getinput", ...
  std::string Path() const;
  std::string LongDescription() const;
  bool HasAlias(std::string_view name) const;
  const Command* parent() const { return parent_; }
  const Command& Root() const;
  const std::vector<const Command*>& children() const { return children_; }
  // Children in ascending byte order of name.
  std::vector<const Command*> SortedChildren() const;

  // Only while the tree is built.
  void Attach(Command& child);

  // Not hidden, not the parent's help command, and runnable or with an available subcommand.
  bool IsAvailable() const;
  bool HasAvailableSubcommands() const;
  // Whether it is the built-in help command of its parent (AttachHelpCommand).
  bool IsHelpCommand() const { return parent_ && parent_->help_command == this; }
  // What "Available Commands:" lists and completion offers: the available
  // commands, and the help command although it is not one of them.
  bool IsListed() const { return IsAvailable() || IsHelpCommand(); }

  // The lookups below take the help option of the run, or null where the
  // command has none (during the selection, or for a command not selected).

  // Looks an option up as parsing sees it: own options, the help option, then
  // the command's and its ancestors' persistent ones, nearest first.
  const Option* FindOption(std::string_view name, const Option* help) const;
  const Option* FindShorthand(std::string_view letter, const Option* help) const;
  // Options listed under "Flags:" and "Global Flags:".
  OptionListings Listings(const Option* help) const;

 private:
  OptionSet local_;
  OptionSet persistent_;
  const Command* parent_ = nullptr;
  std::vector<const Command*> children_;
};

// The help option of one command, "-h, --help": made for the command that a
// run selects, never kept on the record.
class HelpOption {
 public:
  explicit HelpOption(const Command& cmd);
  HelpOption(const HelpOption&) = delete;
  HelpOption& operator=(const HelpOption&) = delete;

  const Option& option() const { return option_; }
  bool wanted() const { return wanted_; }

 private:
  bool wanted_ = false;
  std::string text_;  // "help for <name>"
  Option option_;
};

// Invocation is one run of the tree: the selected command, the name it was
// called by, the options given and the positional arguments.
class Invocation {
 public:
  Invocation() = default;
  Invocation(const Invocation&) = delete;
  Invocation& operator=(const Invocation&) = delete;

  const Command* command = nullptr;  // where the selection ended
  std::string called_by;             // the word that named it (a name or an alias)
  // The words without the command words; once parsed, the positional arguments.
  Args args;
  std::vector<const Option*> given;  // in the order given, repeats included
  bool after_terminator = false;     // "--" stood among the arguments

  // The command's help option, once a command is selected (none when the
  // command has its own "help"). Made when first asked for: a completion
  // request's own run never asks.
  const Option* help_option() const;
  // Only an option that has been looked up can have been given.
  bool help_wanted() const { return help_ && help_->wanted(); }
  bool Given(const Option& option) const;

  // Gives the selected command its help option, unless it has an option named "help".
  void MakeHelpOption();

 private:
  const Command* help_for_ = nullptr;  // the command whose help option help_ is, or will be
  mutable std::optional<HelpOption> help_;
};

struct Fill {
  std::string_view placeholder;
  std::string_view value;
};

// Fills every placeholder of text in one pass, so that a value which itself
// looks like a placeholder is never filled again.
std::string FillTemplate(std::string_view text, std::initializer_list<Fill> fills);

// Refuses every positional argument: "unknown command %q for %q".
platform::Status NoArgs(const Invocation& inv);

// Wants at least n positional arguments.
ArgRule MinimumArgs(std::size_t n);

}  // namespace cli
