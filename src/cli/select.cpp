#include "cli/select.h"

#include <algorithm>
#include <numeric>
#include <utility>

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
    const std::string_view v = s;
    const bool takes_value =
        v.find('=') == std::string_view::npos &&
        (v.size() > 2 && v.starts_with("--")
             ? !IsBoolOption(cmd.FindOption(v.substr(2), nullptr))
             : IsOneLetter(v) && !IsBoolOption(cmd.FindShorthand(v.substr(1), nullptr)));
    if (takes_value) {
      ++i;  // the option's value
    } else if (!s.empty() && s[0] != '-') {
      return i;
    }
  }
  return args.size();
}

const Command* FindChild(const Command& cmd, const std::string& word, Scope scope) {
  for (const Command* c : cmd.children()) {
    if (c->only_when_called && scope != Scope::kEvery) continue;
    if (c->Name() == word || c->HasAlias(word)) return c;
  }
  return nullptr;
}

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

// "" or "\n\nDid you mean this?\n" and "\t<name>\n" for each of parent's available
// subcommands, in attachment order, that is close to word (distance 2 or
// less) or begins with it, ignoring case.
std::string SuggestionText(const Command& parent, std::string_view word) {
  std::string out;
  const std::string lowered = AsciiLower(word);
  for (const Command* c : parent.children()) {
    if (!c->IsAvailable()) continue;
    const std::string_view name = c->Name();
    // Lengths further apart than the limit cannot be close; skip the table.
    const std::size_t gap =
        word.size() > name.size() ? word.size() - name.size() : name.size() - word.size();
    const bool close = gap <= kMaxDistance && CaseFoldedDistance(word, name) <= kMaxDistance;
    const bool prefix =
        lowered.size() <= name.size() && AsciiLower(name.substr(0, lowered.size())) == lowered;
    std::string line = "\t";
    (line += name) += '\n';
    if ((close || prefix) && out.find(line) == std::string::npos) out += line;
  }
  return out.empty() ? out : "\n\nDid you mean this?\n" + out;
}

}  // namespace

platform::Status Select(const Command& root, Args words, Scope scope, Invocation* out) {
  out->command = &root;
  out->called_by = root.Name();
  out->args = std::move(words);
  out->given.clear();
  out->after_terminator = false;
  for (;;) {
    const size_t at = FirstCommandWord(*out->command, out->args);
    if (at == out->args.size()) break;
    const Command* next = FindChild(*out->command, out->args[at], scope);
    if (!next) break;
    out->called_by = out->args[at];
    out->args.erase(out->args.begin() + static_cast<std::ptrdiff_t>(at));
    out->command = next;
  }
  // Without an argument rule, the root turns a leftover command word into an error.
  const Command& found = *out->command;
  if (!found.arg_rule && !found.parent() && !found.children().empty()) {
    const size_t at = FirstCommandWord(found, out->args);
    if (at < out->args.size()) {
      const std::string& word = out->args[at];
      return platform::Error("unknown command " + Quote(word) + " for " + Quote(found.Path()) +
                             SuggestionText(found, word));
    }
  }
  out->MakeHelpOption();
  return {};
}

}  // namespace cli
