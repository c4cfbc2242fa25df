/*
 * Finds subcommand names near a mistyped word and formats them as a hint. SuggestionText prints
 * what Suggestions collects, in the order of the parent's children; a name qualifies by edit
 * distance or by beginning with the word, both compared in ASCII lower case.
 */
#include "cli/suggest.h"

#include <algorithm>
#include <numeric>

namespace cli {
namespace {

constexpr std::size_t kMaxDistance = 2;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::size_t CaseFoldedDistance(std::string_view a_in, std::string_view b_in) {
  const std::string a = Lower(a_in), b = Lower(b_in);
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  // After each pass row[j] is the distance between the first i characters of a and the first j of
  // b. "hlep" against "help" gives 2, since the swap counts as two substitutions.
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten, as it is the diagonal for j + 1.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> Suggestions(const Command& parent, std::string_view word) {
  std::vector<std::string> out;
  const std::string lowered = Lower(word);
  for (const Command* c : parent.children()) {
    if (!c->IsAvailable()) continue;
    const std::string name = c->Name();
    // Lengths further apart than the limit cannot be close; skip the table.
    const std::size_t gap = word.size() > name.size() ? word.size() - name.size()
                                                      : name.size() - word.size();
    const bool close = gap <= kMaxDistance && CaseFoldedDistance(word, name) <= kMaxDistance;
    // This catches names that the distance rejects: "comp" is six letters short of "completion".
    // An empty word matches every available name.
    const bool prefix = Lower(name).compare(0, lowered.size(), lowered) == 0 &&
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

}  // namespace cli
