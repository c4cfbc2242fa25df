#include "cli/complete_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "cli/arg_rules.h"
#include "cli/complete_names.h"
#include "cli/convert.h"
#include "cli/directive.h"
#include "cli/help.h"
#include "cli/parse.h"
#include "cli/select.h"
#include "cli/unicode.h"

namespace cli {
namespace {

struct Answer {
  Command* command = nullptr;
  std::vector<std::string> candidates;
  int directive = kDirectiveDefault;
  std::optional<std::string> error;
};

// The list as "%v" prints it: "[a b c]".
std::string PlainList(const Args& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) out += ' ';
    out += words[i];
  }
  return out + "]";
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && (arg[1] != '-' || arg.size() >= 3);
}

Option* FindForCompletion(const Command& cmd, std::string_view name) {
  if (name.size() == 1) {
    const Option* o = cmd.FindShorthand(name[0]);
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
    name = StartsWith(std::string_view(last).substr(0, eq), "--") ? last.substr(2, eq - 2)
                                                                  : last.substr(eq - 1, 1);
    check.to_complete = last.substr(eq + 1);
    with_equal = true;
  }
  if (name.empty() && !args.empty()) {
    const std::string& prev = args.back();
    if (LooksLikeOption(prev) && prev.find('=') == std::string::npos) {
      name = StartsWith(prev, "--") ? prev.substr(2) : prev.substr(prev.size() - 1);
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
    if (o->hidden() || o->changed()) continue;
    const std::string long_form = "--" + o->name();
    if (StartsWith(long_form, word)) out.push_back(long_form + "\t" + o->help());
    const std::string short_form = "-" + o->shorthand();
    if (!o->shorthand().empty() && StartsWith(short_form, word)) {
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

Answer Complete(Command& root, const Args& words) {
  Answer a;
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
    if (auto err = ParseOptions(cmd, check.args, parsed)) {
      a.error = "Error while parsing flags from args " + PlainList(check.args) + ": " +
                err->message();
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
  if (!value_of && cmd.complete_args) {
    std::vector<std::string> more = cmd.complete_args(cmd, args, word, a.directive);
    a.candidates.insert(a.candidates.end(), more.begin(), more.end());
  }
  return a;
}

// The descriptions variable: "<NAME>_COMPLETION_DESCRIPTIONS" with every
// character outside [A-Z0-9_] replaced by "_".
std::string DescriptionsVariable(std::string_view prefix) {
  std::string v;
  for (char c : std::string(prefix) + "_COMPLETION_DESCRIPTIONS") {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    v += keep ? c : '_';
  }
  return v;
}

// The fixed prefix read when the program's own variable is empty.
constexpr std::string_view kSharedDescriptionsPrefix = "CLI";

bool DescriptionsWanted(const Command& self) {
  if (self.called_as == kRequestNoDescName) return false;
  const Command& root = const_cast<Command&>(self).Root();
  const char* value = std::getenv(DescriptionsVariable(root.Name()).c_str());
  if (!value || !*value) value = std::getenv(DescriptionsVariable(kSharedDescriptionsPrefix).c_str());
  bool on = true;
  const bool is_truth_value = value && !ParseBool(value, on).has_value();
  return is_truth_value ? on : true;
}

// Debug lines go to stderr and, when BASH_COMP_DEBUG_FILE names a file, are
// appended to it. The file is the user's alone: the lines hold typed words.
void Debug(Io& io, const std::string& message) {
  const std::string line = "[Debug] " + message;
  if (const char* path = std::getenv("BASH_COMP_DEBUG_FILE"); path && *path) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      platform::FdOutput(fd, path).Write(line);
      close(fd);
    }
  }
  (void)io.err.Write(line);
}

platform::Status AnswerRequest(Command& self, const Args& words, Io& io) {
  Command& root = self.Root();
  Answer a = Complete(root, words);
  if (a.error) Debug(io, "[Error] " + *a.error + "\n");
  const bool descriptions = DescriptionsWanted(self);
  std::string out;
  for (std::string line : a.candidates) {
    if (!descriptions) line = line.substr(0, line.find('\t'));
    line = line.substr(0, line.find('\n'));
    out += TrimSpace(line);
    out += '\n';
  }
  out += ':';
  out += std::to_string(a.directive);
  out += '\n';
  (void)io.out.Write(out);  // the shell reads what arrives; nothing to report
  (void)io.err.Write("Completion ended with directive: " + DirectiveNames(a.directive) + "\n");
  return {};
}

}  // namespace

void AttachCompletionRequestCommand(Command& root, const Args& words) {
  Command* request = root.Adopted(kRequestName);
  if (!request) {
    auto c = std::make_unique<Command>();
    c->use = std::string(kRequestName) + " [command-line]";
    c->aliases = {kRequestNoDescName};
    c->short_desc = "Request shell completion choices for the specified command-line";
    c->long_desc = std::string(kRequestName) +
                   " is a special command that is used by the shell completion logic\n"
                   "to request completion choices for the specified command-line.";
    c->hidden = true;
    c->no_options_in_use_line = true;
    c->no_option_parsing = true;
    c->arg_rule = MinimumArgs(1);
    c->action = AnswerRequest;
    request = &root.Adopt(std::move(c));
  }
  root.Attach(*request);
  Selection sel = Select(root, words);
  if (sel.error || sel.command != request) root.Detach(*request);
}

}  // namespace cli
