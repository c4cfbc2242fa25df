#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option.h"
#include "platform/error.h"
#include "platform/output.h"

namespace cli {

class Command;

using Args = std::vector<std::string>;

// Io is where a run writes: results and help to out; reports and diagnostics to err.
struct Io {
  platform::Output& out;
  platform::Output& err;
};

// An action runs the selected command with its positional arguments.
using Action = std::function<platform::Status(Command& cmd, const Args& args, Io& io)>;
// An argument rule checks the positional arguments after the start-up hooks ran.
using ArgRule = std::function<platform::Status(const Command& cmd, const Args& args)>;
// A completion function offers "candidate\tdescription" lines for the
// command's positional arguments and sets the directive.
using ArgCompleter =
    std::function<std::vector<std::string>(Command& cmd, const Args& args,
                                           std::string_view to_complete, int& directive)>;
using Hook = std::function<void()>;

// Command is one node of the command tree: its texts, marks, options and subcommands.
class Command {
 public:
  std::string use;  // first word is the name
  std::string short_desc;
  std::string long_desc;
  std::vector<std::string> aliases;
  Action action;           // empty: the command only shows its help
  ArgRule arg_rule;        // empty: no rule
  ArgCompleter complete_args;  // empty: no argument candidates
  bool hidden = false;
  bool no_options_in_use_line = false;
  bool no_option_parsing = false;
  // A failed action is reported by its "Error:" line alone, without the usage
  // block: for commands whose one failure is a result that cannot be written.
  bool failure_without_usage = false;

  // The root's start-up hooks, run once per run before the action.
  std::vector<Hook> startup_hooks;
  // The built-in help command attached to this command, if any.
  Command* help_command = nullptr;
  // The name under which the command was selected in this run (a name or an alias).
  std::string called_as;

  OptionSet& local_options() { return local_; }
  OptionSet& persistent_options() { return persistent_; }
  const OptionSet& local_options() const { return local_; }
  const OptionSet& persistent_options() const { return persistent_; }

  std::string Name() const;
  // "yulegrab", "yulegrab getinput", ...
  std::string Path() const;
  bool HasAlias(std::string_view name) const;
  Command* parent() const { return parent_; }
  Command& Root();
  const std::vector<Command*>& children() const { return children_; }
  // Children in ascending byte order of name.
  std::vector<Command*> SortedChildren() const;

  void Attach(Command& child);
  void Detach(Command& child);
  // Keeps a command made at run time (the built-in ones) alive as long as this one.
  Command& Adopt(std::unique_ptr<Command> child);
  // The adopted command of that name, if any.
  Command* Adopted(std::string_view name) const;

  // Not hidden, not the parent's help command, and runnable or with an available subcommand.
  bool IsAvailable() const;
  bool HasAvailableSubcommands() const;
  // Name column width for listing the subcommands: the longest name, at least 11.
  std::size_t NameWidth() const { return name_width_; }

  // Looks an option up as parsing sees it: own options, then the command's and
  // its ancestors' persistent ones, nearest first.
  Option* FindOption(std::string_view name) const;
  Option* FindShorthand(std::string_view letter) const;
  // Options listed under "Flags:" and "Global Flags:", each in byte order of long name.
  std::vector<Option*> LocalListing() const;
  std::vector<Option*> InheritedListing() const;
  // Whether the command has any option, own or inherited.
  bool HasOptions() const;

 private:
  void RecomputeNameWidth();

  OptionSet local_;
  OptionSet persistent_;
  Command* parent_ = nullptr;
  std::vector<Command*> children_;
  std::vector<std::unique_ptr<Command>> owned_;
  std::size_t name_width_ = kMinNameWidth;
  static constexpr std::size_t kMinNameWidth = 11;
};

// Refuses every positional argument: "unknown command %q for %q".
platform::Status NoArgs(const Command& cmd, const Args& args);

// Wants at least n positional arguments.
ArgRule MinimumArgs(std::size_t n);

}  // namespace cli
