#include "helpers/site.h"

#include <chrono>
#include <string>

#include "platform/env.h"
#include "platform/quote.h"
#include "platform/text.h"

namespace helpers {
namespace {

using platform::IsAsciiBlank;
using platform::IsAsciiSpace;
using platform::TrimAsciiSpace;

// What the site sends instead of the material. Each text is written with
// single blanks, as the output reads once its white space is collapsed.
enum class SiteRefusal { kNotLoggedIn, kNotUnlocked, kNoPuzzle };

struct KnownRefusal {
  std::string_view text;
  SiteRefusal refusal;
};

constexpr KnownRefusal kSiteRefusals[] = {
    {"Puzzle inputs differ by user. Please log in to get your puzzle input.",
     SiteRefusal::kNotLoggedIn},
    {"Please don't repeatedly request this endpoint before it unlocks! The calendar countdown is "
     "synchronized with the server time; the link will be enabled on the calendar the instant "
     "this puzzle becomes available.",
     SiteRefusal::kNotUnlocked},
    {"404 Not Found", SiteRefusal::kNoPuzzle},
};

// How an input that is an HTML document begins, after an optional UTF-8 byte
// order mark and white space, in any case. No puzzle input begins so.
constexpr std::string_view kHtmlStarts[] = {"<!doctype html", "<html", "<head",
                                            "<body",          "<?xml", "<!--"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How an HTML document ends. ELinks that resumes a broken transfer with Range
// appends the rest of whatever answers, an error page too, to the first piece.
constexpr std::string_view kHtmlEnd = "</html>";
// A gzip stream's magic number: a compressed body that ELinks 0.13 cannot
// decode, printed as it came.
constexpr std::string_view kGzipMagic = "\x1f\x8b";

// A front end's plain answer: a status line ("503 Service Unavailable", a
// status from 400 to 599, one blank, a reason of letters, blanks, hyphens and
// apostrophes), one of the standard reasons of a 4xx or 5xx status alone, or
// a CDN's "error code: " and digits. The reasons are RFC 9110's and RFC 6585's.
constexpr int kLowestErrorStatus = 400;
constexpr int kHighestErrorStatus = 599;
constexpr std::string_view kErrorReasons[] = {
    "Bad Request", "Unauthorized", "Payment Required", "Forbidden", "Not Found",
    "Method Not Allowed", "Not Acceptable", "Proxy Authentication Required", "Request Timeout",
    "Conflict", "Gone", "Length Required", "Precondition Failed", "Content Too Large",
    "URI Too Long", "Unsupported Media Type", "Range Not Satisfiable",
    "Expectation Failed", "Misdirected Request", "Unprocessable Content", "Upgrade Required",
    "Precondition Required", "Too Many Requests", "Request Header Fields Too Large",
    "Internal Server Error", "Not Implemented", "Bad Gateway", "Service Unavailable",
    "Gateway Timeout", "HTTP Version Not Supported", "Network Authentication Required"};
constexpr std::string_view kCdnErrorCode = "error code: ";

// A page's <title> is looked for in its first kTitleWindow bytes. A title or
// line quoted in a message is cut to kQuotedLength bytes.
constexpr size_t kTitleWindow = 4096;
constexpr size_t kQuotedLength = 80;

// The matcher below relies on the tables' texts having no white space at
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
  for (const std::string_view reason : kErrorReasons) {
    if (!IsCollapsed(reason)) return false;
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

// Puzzles unlock at midnight US Eastern time, which in December is EST, five
// hours behind UTC.
constexpr std::chrono::hours kUnlockUtcHour{5};
// An unlock further off than this falls in another season: the user most
// likely meant a year whose puzzles are out.
constexpr std::chrono::days kAnotherSeason{31};

std::string NotUnlocked(int64_t year, int64_t day, std::chrono::system_clock::time_point now) {
  namespace chrono = std::chrono;
  std::string message = "the site refused: " + std::to_string(year) + " day " +
                        std::to_string(day) + " is not unlocked yet";
  // A day the calendar cannot name has no moment to give.
  if (year < 1 || year > 9999 || day < 1 || day > 31) {
    return message + " (puzzles unlock at midnight US Eastern time)";
  }
  message += ": it unlocks on " + std::to_string(day) + " December " + std::to_string(year) +
             " at midnight US Eastern time (05:00 UTC)";
  const chrono::sys_days date(chrono::year(static_cast<int>(year)) / chrono::December /
                              chrono::day(static_cast<unsigned>(day)));
  // In seconds: a clock's own unit, nanoseconds, reaches only to 2262.
  if (date + kUnlockUtcHour - chrono::floor<chrono::seconds>(now) <= kAnotherSeason) {
    return message;
  }
  // The latest season begun: this year's once its first day is out in New
  // York, else last year's. Eastern time is taken as EST all year: only its
  // December matters here.
  const chrono::year_month_day eastern(chrono::floor<chrono::days>(now - kUnlockUtcHour));
  int latest = static_cast<int>(eastern.year());
  if (eastern.month() < chrono::December) --latest;
  return message + "; for a past year's puzzle, give its year, such as -y " +
         std::to_string(latest);
}

std::string RefusalMessage(SiteRefusal refusal, int64_t year, int64_t day,
                           std::chrono::system_clock::time_point now) {
  switch (refusal) {
    case SiteRefusal::kNotLoggedIn: {
      // Without the variable, ELinks 0.13 reads ~/.elinks, not the directory
      // a user who followed the set-up logged in to; a second login there
      // would come with ELinks' defaults, certificate checks off. How to set
      // it differs by shell: the man page has each.
      const auto confdir = platform::GetEnv("ELINKS_CONFDIR");
      if (!confdir || confdir->empty()) {
        return "the site refused: not logged in (ELINKS_CONFDIR is not set: set it to the "
               "directory of your ELinks cookies, such as ~/.config/elinks, then try again; man "
               "yulegrab shows how for each shell)";
      }
      return "the site refused: not logged in (log in with ELinks: elinks https://" +
             std::string(kSiteHost) + "/auth/login)";
    }
    case SiteRefusal::kNotUnlocked:
      return NotUnlocked(year, day, now);
    case SiteRefusal::kNoPuzzle:
      return "the site has no puzzle for " + std::to_string(year) + " day " + std::to_string(day);
  }
  return "the site refused";
}

bool IsStatusLine(std::string_view line) {
  if (line.size() < 5 || !platform::IsAsciiDigit(line[0]) || !platform::IsAsciiDigit(line[1]) ||
      !platform::IsAsciiDigit(line[2]) || !IsAsciiBlank(line[3]) || IsAsciiBlank(line[4])) {
    return false;
  }
  const int status = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  if (status < kLowestErrorStatus || status > kHighestErrorStatus) return false;
  bool letter = false;
  for (const char c : line.substr(4)) {
    if (platform::IsAsciiLetter(c)) {
      letter = true;
    } else if (!IsAsciiBlank(c) && c != '-' && c != '\'') {
      return false;
    }
  }
  return letter;
}

// whole is the output without white space at either end.
bool IsPlainAnswer(std::string_view whole) {
  if (IsStatusLine(whole)) return true;
  for (const std::string_view reason : kErrorReasons) {
    if (CollapsesTo(whole, reason)) return true;
  }
  // Trimmed, whole cannot end in the code's blank: a match has a digit.
  if (!whole.starts_with(kCdnErrorCode)) return false;
  for (const char c : whole.substr(kCdnErrorCode.size())) {
    if (!platform::IsAsciiDigit(c)) return false;
  }
  return true;
}

bool IsHtmlDocument(std::string_view output) {
  if (output.starts_with(kByteOrderMark)) output.remove_prefix(kByteOrderMark.size());
  const std::string_view start = platform::TrimLeftAsciiSpace(output);
  for (const std::string_view html : kHtmlStarts) {
    if (platform::AsciiLower(start.substr(0, html.size())) == html) return true;
  }
  return false;
}

// text cut to kQuotedLength bytes, not inside a character, and quoted.
std::string QuoteShort(std::string text) {
  if (text.size() > kQuotedLength) {
    size_t cut = kQuotedLength;
    while (cut > 0 && platform::IsUtf8Continuation(text[cut])) --cut;
    text.resize(cut);
    text += "...";
  }
  return platform::Quote(text);
}

// The text of the page's <title> within its first kTitleWindow bytes, white
// space collapsed; "" when there is none.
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
  return title;
}

platform::Error Answered(std::string_view what, Download download) {
  return platform::Error("the site answered " + std::string(what) + " instead of the puzzle " +
                         (download == Download::kInput ? "input" : "page") +
                         " (it may be busy or down: try again in a few minutes)");
}

platform::Status CheckInput(std::string_view output) {
  if (IsHtmlDocument(output)) {
    const std::string title = Title(output);
    return Answered(title.empty() ? "with an HTML page" : QuoteShort(title), Download::kInput);
  }
  if (output.starts_with(kGzipMagic)) {
    return Answered("with compressed data", Download::kInput);
  }
  const std::string_view whole = TrimAsciiSpace(output);
  if (whole.size() >= kHtmlEnd.size() &&
      platform::AsciiLower(whole.substr(whole.size() - kHtmlEnd.size())) == kHtmlEnd) {
    return Answered("with part of an HTML page", Download::kInput);
  }
  if (IsPlainAnswer(whole)) return Answered(QuoteShort(std::string(whole)), Download::kInput);
  // Every puzzle input ends with a line break; ELinks prints a transfer that
  // broke off as it came, with a success status.
  if (output.back() != '\n') {
    return platform::Error(
        "the puzzle input came cut short: it does not end with a line break (try again in a few "
        "minutes)");
  }
  return {};
}

// Every puzzle page of the site, since its first year, holds the day's title
// on a line of its own, "--- Day 5: Print Queue ---"; front-end pages, a login
// page and a page cut before its title do not.
platform::Status CheckPage(std::string_view output, int64_t day) {
  const std::string title = "--- Day " + std::to_string(day) + ":";
  std::string_view first;
  for (std::string_view rest = output; !rest.empty();) {
    const size_t end = rest.find('\n');
    const std::string_view line = TrimAsciiSpace(rest.substr(0, end));
    if (line.starts_with(title)) return {};
    if (first.empty()) first = line;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return Answered(QuoteShort(std::string(first)), Download::kPage);
}

}  // namespace

platform::Status CheckSiteAnswer(Download download, std::string_view output, int64_t year,
                                 int64_t day, std::chrono::system_clock::time_point now) {
  for (const KnownRefusal& known : kSiteRefusals) {
    if (CollapsesTo(output, known.text)) {
      return platform::Error(RefusalMessage(known.refusal, year, day, now));
    }
  }
  if (TrimAsciiSpace(output).empty()) {
    return platform::Error(std::string("the site sent an empty answer instead of the puzzle ") +
                           (download == Download::kInput ? "input" : "page") +
                           " (try again in a few minutes)");
  }
  return download == Download::kInput ? CheckInput(output) : CheckPage(output, day);
}

}  // namespace helpers
