#include "cli/select.h"

#include <algorithm>
#include <numeric>

#include "platform/quote.h"
#include "platform/text.h"

namespace cli {
namespace {

constexpr std::size_t kMaxDistance = 2;

using platform::AsciiLower;
using platform::Quote;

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

std::size_t CaseFoldedDistance(std::string_view a_in, std::string_view b_in) {
  const std::string a = AsciiLower(a_in), b = AsciiLower(b_in);
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> Suggestions(const Command& parent, std::string_view word) {
  std::vector<std::string> out;
  const std::string lowered = AsciiLower(word);
  for (const Command* c : parent.children()) {
    if (!c->IsAvailable()) continue;
    const std::string name = c->Name();
    // Lengths further apart than the limit cannot be close; skip the table.
    const std::size_t gap = word.size() > name.size() ? word.size() - name.size()
                                                      : name.size() - word.size();
    const bool close = gap <= kMaxDistance && CaseFoldedDistance(word, name) <= kMaxDistance;
    const bool prefix = AsciiLower(name).compare(0, lowered.size(), lowered) == 0 &&
                        lowered.size() <= name.size();
    if ((close || prefix) && std::find(out.begin(), out.end(), name) == out.end()) {
      out.push_back(name);
    }
  }
  return out;
}

std::string SuggestionText(const Command& parent, std::string_view word) {
  const std::vector<std::string> names = Suggestions(parent, word);
  if (names.empty()) return "";
  std::string out = "\n\nDid you mean this?\n";
  for (const auto& n : names) out += "\t" + n + "\n";
  return out;
}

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
