#include "helpers/site.h"

#include <string>

namespace helpers {
namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The matcher below relies on the table's texts having no white space at
// either end and only single blanks inside.
constexpr bool IsCollapsed(std::string_view text) {
  if (text.empty() || IsSpace(text.front()) || IsSpace(text.back())) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsSpace(text[i]) && (text[i] != ' ' || IsSpace(text[i + 1]))) return false;
  }
  return true;
}

constexpr bool AllCollapsed() {
  for (const KnownRefusal& known : kSiteRefusals) {
    if (!IsCollapsed(known.text)) return false;
  }
  return true;
}
static_assert(AllCollapsed());

// Whether output collapses to text, read in place: the output may be hundreds
// of MiB, and the first byte that differs ends the walk.
bool CollapsesTo(std::string_view output, std::string_view text) {
  size_t i = 0;
  while (i < output.size() && IsSpace(output[i])) ++i;
  for (const char want : text) {
    if (i == output.size()) return false;
    if (want == ' ') {
      if (!IsSpace(output[i])) return false;
      while (i < output.size() && IsSpace(output[i])) ++i;
    } else {
      if (output[i] != want) return false;
      ++i;
    }
  }
  while (i < output.size() && IsSpace(output[i])) ++i;
  return i == output.size();
}

std::string Message(SiteRefusal refusal, int64_t year, int64_t day) {
  const std::string puzzle = std::to_string(year) + " day " + std::to_string(day);
  switch (refusal) {
    case SiteRefusal::kNotLoggedIn:
      return "the site refused: not logged in (log in with ELinks: elinks https://" +
             std::string(kSiteHost) + "/auth/login)";
    case SiteRefusal::kNotUnlocked:
      return "the site refused: " + puzzle +
             " is not unlocked yet (puzzles unlock at midnight US Eastern time)";
    case SiteRefusal::kNoPuzzle:
      return "the site has no puzzle for " + puzzle;
  }
  return "the site refused";
}

}  // namespace

platform::Status CheckSiteAnswer(std::string_view output, int64_t year, int64_t day) {
  for (const KnownRefusal& known : kSiteRefusals) {
    if (CollapsesTo(output, known.text)) return platform::Error(Message(known.refusal, year, day));
  }
  return {};
}

}  // namespace helpers
