#include "helpers/site.h"

#include <string>

#include "platform/quote.h"
#include "platform/text.h"

namespace helpers {
namespace {

using platform::IsAsciiSpace;

// The matcher below relies on the table's texts having no white space at
// either end and only single blanks inside.
constexpr bool IsCollapsed(std::string_view text) {
  if (text.empty() || IsAsciiSpace(text.front()) || IsAsciiSpace(text.back())) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsAsciiSpace(text[i]) && (text[i] != ' ' || IsAsciiSpace(text[i + 1]))) return false;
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

// Whether output collapses to text, read in place: the first byte that
// differs ends the walk.
bool CollapsesTo(std::string_view output, std::string_view text) {
  size_t i = 0;
  while (i < output.size() && IsAsciiSpace(output[i])) ++i;
  for (const char want : text) {
    if (i == output.size()) return false;
    if (want == ' ') {
      if (!IsAsciiSpace(output[i])) return false;
      while (i < output.size() && IsAsciiSpace(output[i])) ++i;
    } else {
      if (output[i] != want) return false;
      ++i;
    }
  }
  while (i < output.size() && IsAsciiSpace(output[i])) ++i;
  return i == output.size();
}

std::string RefusalMessage(SiteRefusal refusal, int64_t year, int64_t day) {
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

std::string_view TrimFront(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimFront(s);
  while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsStatusLine(std::string_view line) {
  if (line.size() < 5 || !platform::IsAsciiDigit(line[0]) || !platform::IsAsciiDigit(line[1]) ||
      !platform::IsAsciiDigit(line[2]) || !IsBlank(line[3]) || IsBlank(line[4])) {
    return false;
  }
  const int status = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  if (status < kLowestErrorStatus || status > kHighestErrorStatus) return false;
  bool letter = false;
  for (const char c : line.substr(4)) {
    if (platform::IsAsciiLetter(c)) {
      letter = true;
    } else if (!IsBlank(c) && c != '-' && c != '\'') {
      return false;
    }
  }
  return letter;
}

bool IsHtmlDocument(std::string_view output) {
  const std::string_view start = TrimFront(output);
  for (const std::string_view html : kHtmlStarts) {
    if (platform::AsciiLower(start.substr(0, html.size())) == html) return true;
  }
  return false;
}

// The text of the page's <title> within its first kTitleWindow bytes, white
// space collapsed and cut to kTitleLength bytes; "" when there is none.
std::string Title(std::string_view page) {
  constexpr std::string_view kTag = "<title";
  const std::string head = platform::AsciiLower(page.substr(0, kTitleWindow));
  size_t open = head.find(kTag);
  // Not "<titles" and the like: the name ends at ">" or white space.
  while (open != std::string::npos && open + kTag.size() < head.size() &&
         head[open + kTag.size()] != '>' && !IsAsciiSpace(head[open + kTag.size()])) {
    open = head.find(kTag, open + 1);
  }
  const size_t start = open == std::string::npos ? open : head.find('>', open);
  const size_t end = start == std::string::npos ? start : head.find('<', start);
  if (end == std::string::npos) return "";
  std::string title;
  for (const char c : page.substr(start + 1, end - start - 1)) {
    if (!IsAsciiSpace(c)) {
      title += c;
    } else if (!title.empty() && title.back() != ' ') {
      title += ' ';
    }
  }
  if (!title.empty() && title.back() == ' ') title.pop_back();
  if (title.size() > kTitleLength) {
    // Not inside a character: back over UTF-8 continuation bytes.
    size_t cut = kTitleLength;
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
    title.resize(cut);
    title += "...";
  }
  return title;
}

platform::Error Answered(std::string_view what, Download download) {
  return platform::Error("the site answered " + std::string(what) + " instead of the puzzle " +
                         (download == Download::kInput ? "input" : "page") +
                         " (it may be busy or down: try again in a few minutes)");
}

platform::Status CheckFrontEndPage(Download download, std::string_view output) {
  if (download == Download::kInput) {
    if (IsHtmlDocument(output)) {
      const std::string title = Title(output);
      return Answered(title.empty() ? "with an HTML page" : platform::Quote(title), download);
    }
    const std::string_view whole = Trim(output);
    if (IsStatusLine(whole)) return Answered(platform::Quote(whole), download);
    return {};
  }
  for (std::string_view rest = output; !rest.empty();) {
    const size_t end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    if (!line.empty()) {
      if (IsStatusLine(line)) return Answered(platform::Quote(line), download);
      return {};
    }
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return {};
}

}  // namespace

platform::Status CheckSiteAnswer(Download download, std::string_view output, int64_t year,
                                 int64_t day) {
  for (const KnownRefusal& known : kSiteRefusals) {
    if (CollapsesTo(output, known.text)) {
      return platform::Error(RefusalMessage(known.refusal, year, day));
    }
  }
  return CheckFrontEndPage(download, output);
}

}  // namespace helpers
