#include "cli/select.h"

#include "cli/quote.h"
#include "cli/suggest.h"
#include "platform/utf8.h"

namespace cli {
namespace {

bool IsBoolOption(const Option* o) { return o && o->kind() == OptionKind::Bool; }

// "-" and a single letter: one UTF-8 character, or one byte that is not valid UTF-8.
bool IsOneLetter(std::string_view s) {
  return s.size() >= 2 && s[0] == '-' && platform::DecodeRune(s.substr(1)).width == s.size() - 1;
}

// Index of the first argument that is not an option or an option's value, as
// seen with the options that cmd knows; args.size() when there is none.
size_t FirstCommandWord(const Command& cmd, const Args& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--") break;
    const bool has_eq = s.find('=') != std::string::npos;
    if (s.size() > 2 && s.compare(0, 2, "--") == 0 && !has_eq &&
        !IsBoolOption(cmd.FindOption(std::string_view(s).substr(2)))) {
      ++i;  // the option's value
      continue;
    }
    if (IsOneLetter(s) && !has_eq && !IsBoolOption(cmd.FindShorthand(std::string_view(s).substr(1)))) {
      ++i;
      continue;
    }
    if (s.empty() || s[0] == '-') continue;
    return i;
  }
  return args.size();
}

Command* FindChild(const Command& cmd, const std::string& word) {
  for (Command* c : cmd.children()) {
    if (c->Name() == word || c->HasAlias(word)) return c;
  }
  return nullptr;
}

}  // namespace

Selection Select(Command& root, const Args& args) {
  Selection sel;
  sel.command = &root;
  sel.args = args;
  sel.called_as = root.Name();
  for (;;) {
    const size_t at = FirstCommandWord(*sel.command, sel.args);
    if (at == sel.args.size()) break;
    Command* next = FindChild(*sel.command, sel.args[at]);
    if (!next) break;
    sel.called_as = sel.args[at];
    sel.args.erase(sel.args.begin() + static_cast<std::ptrdiff_t>(at));
    sel.command = next;
  }
  // Without an argument rule, the root turns a leftover command word into an error.
  Command& found = *sel.command;
  if (!found.arg_rule && !found.parent() && !found.children().empty()) {
    const size_t at = FirstCommandWord(found, sel.args);
    if (at < sel.args.size()) {
      const std::string& word = sel.args[at];
      sel.error = "unknown command " + Quote(word) + " for " + Quote(found.Path()) +
                  SuggestionText(found, word);
    }
  }
  return sel;
}

}  // namespace cli
