#include "helpers/site.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/quote.h"
#include "platform/text.h"

namespace helpers {
namespace {

using platform::IsAsciiBlank;
using platform::IsAsciiSpace;
using platform::TrimAsciiSpace;

// What an answer is checked with: the download, the bytes ELinks printed, the
// day asked for and the moment of the fetch.
struct Answer {
  Download download;
  std::string_view output;
  int64_t year;
  int64_t day;
  std::chrono::system_clock::time_point now;
};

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
// The elements whose start tag begins a front end's HTML fragment
// ("<h1>502 Bad Gateway</h1>", "<title>...</title><h1>..."), each a name that
// ">", "/" or white space ends: inputs that begin with "<" do so with other
// names or none ("<x=-1, y=0, z=2>", "<{([{{}}").
constexpr std::string_view kFragmentElements[] = {
    "a",  "b",   "br",     "center", "div",    "em",    "font",  "h1",   "h2",   "h3",
    "h4", "h5",  "h6",     "hr",     "iframe", "img",   "link",  "main", "meta", "noscript",
    "p",  "pre", "script", "span",   "strong", "style", "table", "title"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How an HTML document ends. ELinks that resumes a broken transfer with Range
// appends the rest of whatever answers, an error page too, to the first piece.
constexpr std::string_view kHtmlEnd = "</html>";

// The magic numbers of compressed data that ELinks prints as it came. Its
// Debian build decodes bzip2 and lzma bodies only, and no body whose coding
// the answer does not name: each of these can reach the output. bzip2's and
// zlib's headers are checked in full below, since they begin with text.
constexpr std::string_view kCompressedMagic[] = {
    std::string_view("\x1f\x8b", 2),          // gzip
    std::string_view("\x28\xb5\x2f\xfd", 4),  // zstd
    std::string_view("\xfd"
                     "7zXZ\0",
                     6),  // xz
    // lzma alone: the usual properties, then a dictionary below 16 MiB
    std::string_view("\x5d\0\0", 3),
};
// bzip2: "BZh", the block size '1' to '9', then a block's magic (pi) or the
// end of the stream's (sqrt(pi)) for an empty one.
constexpr std::string_view kBzip2Start = "BZh";
constexpr std::string_view kBzip2Blocks[] = {std::string_view("\x31\x41\x59\x26\x53\x59", 6),
                                             std::string_view("\x17\x72\x45\x38\x50\x90", 6)};
// zlib, what "deflate" bodies are: its two header bytes, and after them the
// stream, which text does not look like within this many bytes.
constexpr size_t kZlibLook = 8;

// Brotli has no magic number, and some servers send raw deflate for
// "deflate": data is told from text by its share of bytes that are neither
// text nor UTF-8. Compressed data is near random, about 56 such bytes in 100
// (36 in 100 at the least, in a brotli body of 40 bytes); an input of text with
// odd bytes (a NUL, Latin-1 letters) has a few in 100.
constexpr size_t kBinaryShare = 4;  // one byte in four or more

// A front end's own words, in place of the input, are short: nginx's, Envoy's,
// HAProxy's, a CDN's and rate limiters' plain answers, with a detail or a
// second sentence, and API gateways' JSON errors, fit in a few lines well under
// 512 bytes. Real inputs that short hold a line of data (below), and the
// longest prose input, four lines of floors and their contents (2016 day 11),
// holds none of the words of a message.
constexpr size_t kFewLines = 4;
constexpr size_t kShortAnswer = 512;

// The reason phrases of the 3xx, 4xx and 5xx statuses, as front ends send them
// alone or after their number: RFC 9110's and RFC 6585's, and the older names
// nginx and Apache still send (RFC 2616's and WebDAV's).
constexpr std::string_view kReasonPhrases[] = {"Multiple Choices",
                                               "Moved Permanently",
                                               "Found",
                                               "See Other",
                                               "Not Modified",
                                               "Use Proxy",
                                               "Temporary Redirect",
                                               "Permanent Redirect",
                                               "Moved Temporarily",
                                               "Bad Request",
                                               "Unauthorized",
                                               "Payment Required",
                                               "Forbidden",
                                               "Not Found",
                                               "Method Not Allowed",
                                               "Not Acceptable",
                                               "Proxy Authentication Required",
                                               "Request Timeout",
                                               "Conflict",
                                               "Gone",
                                               "Length Required",
                                               "Precondition Failed",
                                               "Content Too Large",
                                               "Payload Too Large",
                                               "Request Entity Too Large",
                                               "URI Too Long",
                                               "Request-URI Too Long",
                                               "Unsupported Media Type",
                                               "Range Not Satisfiable",
                                               "Requested Range Not Satisfiable",
                                               "Expectation Failed",
                                               "Misdirected Request",
                                               "Unprocessable Content",
                                               "Unprocessable Entity",
                                               "Locked",
                                               "Failed Dependency",
                                               "Too Early",
                                               "Upgrade Required",
                                               "Precondition Required",
                                               "Too Many Requests",
                                               "Request Header Fields Too Large",
                                               "Request Header Or Cookie Too Large",
                                               "Unavailable For Legal Reasons",
                                               "Internal Server Error",
                                               "Not Implemented",
                                               "Bad Gateway",
                                               "Service Unavailable",
                                               "Gateway Timeout",
                                               "HTTP Version Not Supported",
                                               "Variant Also Negotiates",
                                               "Insufficient Storage",
                                               "Loop Detected",
                                               "Not Extended",
                                               "Network Authentication Required"};
constexpr int kLowestStatus = 300;
constexpr int kHighestStatus = 599;

// The words that make a line read as an error or a limit, in any case, from the
// answers of nginx, Apache, HAProxy, Envoy, Traefik, CDNs, API gateways and
// rate limiters ("Rate limit exceeded. Please slow down.", "no healthy
// upstream", "stream timeout", "Access denied", "No server is available to
// handle this request."). None is a word of a short real input.
constexpr std::string_view kMessageWords[] = {
    "error",    "errors",     "denied",      "forbidden",   "unauthorized", "unavailable",
    "timeout",  "timed",      "limit",       "limited",     "exceeded",     "throttled",
    "blocked",  "refused",    "failed",      "failure",     "invalid",      "gateway",
    "upstream", "backend",    "server",      "request",     "requests",     "retry",
    "again",    "later",      "slow",        "maintenance", "temporarily",  "redirect",
    "moved",    "overloaded", "unreachable", "internal",    "exception",    "quota",
    "banned",   "disconnect", "reset",       "unhealthy"};
// A number in a message names a code when one of these comes before it
// ("error code: 1015", "connect error: 111", "Ray ID: 8e2c...", "status 503",
// "Reference #18.2f3a").
constexpr std::string_view kCodeNames[] = {"code", "error", "errno", "status", "id", "reference"};
// and a wait when one of these follows it ("try again in 30 seconds").
constexpr std::string_view kTimeUnits[] = {"s",   "ms",   "sec",    "secs",    "second", "seconds",
                                           "min", "mins", "minute", "minutes", "hour",   "hours"};
// JSON errors name their field so ({"error":"rate limited"}, {"message":"Internal server
// error"}); the one JSON input is kilobytes long and names its fields with a letter.
constexpr std::string_view kJsonErrorFields[] = {"error", "errors", "message", "detail"};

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
  for (const std::string_view reason : kReasonPhrases) {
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

// Each line of text, without its line break.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    visit(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

// The site's puzzles: 25 days of December a year from 2015 to 2024, and 12
// since 2025. Puzzles unlock at midnight US Eastern time, which in December is
// EST, five hours behind UTC.
constexpr int64_t kFirstSeason = 2015;
constexpr int64_t kFirstTwelveDaySeason = 2025;
constexpr std::chrono::hours kUnlockUtcHour{5};
// An unlock further off than this falls in another season: the user most
// likely meant a year whose puzzles are out.
constexpr std::chrono::days kAnotherSeason{31};
// A refusal for a moment longer past than this is not the site's clock
// running a little behind ours.
constexpr std::chrono::hours kClockSkew{1};

std::string YearAndDay(int64_t year, int64_t day) {
  return std::to_string(year) + " day " + std::to_string(day);
}

// The error for a day that has no puzzle whatever the site says: a year before
// the first season, or a day that is not one of its year's December days.
std::optional<platform::Error> NoSuchPuzzleDay(int64_t year, int64_t day) {
  if (year < kFirstSeason) {
    return platform::Error("the site has no puzzle for " + YearAndDay(year, day) +
                           ": its puzzles began in 2015; give the year in full with -y");
  }
  const bool twelve = year >= kFirstTwelveDaySeason;
  if (day >= 1 && day <= (twelve ? 12 : 25)) return std::nullopt;
  return platform::Error("the site has no puzzle for " + YearAndDay(year, day) +
                         (twelve ? ": puzzles are days 1 to 12 of December (1 to 25 before 2025)"
                                 : ": puzzles are days 1 to 25 of December (1 to 12 since 2025)") +
                         "; give the day with -d");
}

// The refusal of a puzzle day not unlocked yet, with its moment.
platform::Error NotUnlocked(int64_t year, int64_t day, std::chrono::system_clock::time_point now) {
  namespace chrono = std::chrono;
  const std::string what = YearAndDay(year, day) + " is not unlocked yet";
  // A year the calendar cannot name has no moment to give.
  if (year > 9999) {
    return platform::Error("the site refused: " + what +
                           " (puzzles unlock at midnight US Eastern time)");
  }
  const std::string moment = std::to_string(day) + " December " + std::to_string(year) +
                             " at midnight US Eastern time (05:00 UTC)";
  const chrono::sys_days date(chrono::year(static_cast<int>(year)) / chrono::December /
                              chrono::day(static_cast<unsigned>(day)));
  // In seconds: a clock's own unit, nanoseconds, reaches only to 2262.
  const auto ahead = date + kUnlockUtcHour - chrono::floor<chrono::seconds>(now);
  if (ahead < -kClockSkew) {
    return platform::Error("the site refused: " + what +
                           ", though by this computer's clock it "
                           "unlocked on " +
                           moment + ": check the clock (date -u), then try again");
  }
  const std::string message = "the site refused: " + what + ": it unlocks on " + moment;
  if (ahead <= kAnotherSeason) return platform::Error(message);
  // The latest season begun: this year's once its first day is out in New
  // York, else last year's. Eastern time is taken as EST all year: only its
  // December matters here.
  const chrono::year_month_day eastern(chrono::floor<chrono::days>(now - kUnlockUtcHour));
  int latest = static_cast<int>(eastern.year());
  if (eastern.month() < chrono::December) --latest;
  return platform::Error(message + "; for a past year's puzzle, give its year, such as -y " +
                         std::to_string(latest));
}

std::optional<platform::Error> RefusalError(SiteRefusal refusal, const Answer& a) {
  switch (refusal) {
    case SiteRefusal::kNotLoggedIn: {
      // Without the variable, ELinks 0.13 reads ~/.elinks, not the directory
      // a user who followed the set-up logged in to; a second login there
      // would come with ELinks' defaults, certificate checks off. How to set
      // it differs by shell: the man page has each.
      const auto confdir = platform::GetEnv("ELINKS_CONFDIR");
      if (!confdir || confdir->empty()) {
        return platform::Error(
            "the site refused: not logged in (ELINKS_CONFDIR is not set: set it to the "
            "directory of your ELinks cookies, such as ~/.config/elinks, then try again; man "
            "yulegrab shows how for each shell)");
      }
      return platform::Error(
          "the site refused: not logged in (log in with ELinks: elinks https://" +
          std::string(kSiteHost) + "/auth/login)");
    }
    case SiteRefusal::kNotUnlocked:
      if (auto none = NoSuchPuzzleDay(a.year, a.day)) return none;
      return NotUnlocked(a.year, a.day, a.now);
    case SiteRefusal::kNoPuzzle:
      if (auto none = NoSuchPuzzleDay(a.year, a.day)) return none;
      return platform::Error("the site has no puzzle for " + YearAndDay(a.year, a.day));
  }
  return platform::Error("the site refused");
}

bool IsHtmlDocument(std::string_view output) {
  if (output.starts_with(kByteOrderMark)) output.remove_prefix(kByteOrderMark.size());
  const std::string start =
      platform::AsciiLower(platform::TrimLeftAsciiSpace(output).substr(0, 16));
  for (const std::string_view html : kHtmlStarts) {
    if (start.starts_with(html)) return true;
  }
  if (!start.starts_with('<')) return false;
  for (const std::string_view element : kFragmentElements) {
    if (start.size() > element.size() + 1 && start.substr(1, element.size()) == element) {
      const char after = start[element.size() + 1];
      if (after == '>' || after == '/' || IsAsciiSpace(after)) return true;
    }
  }
  return false;
}

constexpr bool IsTextByte(unsigned char c) {
  return (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n' || c == '\r';
}

// How many bytes of text are neither text nor part of a UTF-8 character:
// control bytes (a NUL too) and bytes of no valid sequence.
size_t OddBytes(std::string_view text) {
  size_t odd = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (!IsTextByte(c)) ++odd;
      ++i;
      continue;
    }
    const platform::DecodedRune rune = platform::DecodeRune(text.substr(i));
    if (!rune.valid) ++odd;
    i += rune.width;
  }
  return odd;
}

// A zlib header (deflate, a window of at most 32 KiB, no preset dictionary,
// its check bits right) that the stream after it, not text, follows.
bool IsZlibStream(std::string_view output) {
  if (output.size() < 3) return false;
  const unsigned cmf = static_cast<unsigned char>(output[0]);
  const unsigned flg = static_cast<unsigned char>(output[1]);
  if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0) {
    return false;
  }
  // From the second byte when it may begin a UTF-8 character ("x\xc3\xa9t\xc3\xa9").
  const size_t from = flg >= 0x80 ? 1 : 2;
  return OddBytes(output.substr(from, kZlibLook + 2 - from)) > 0;
}

// A raw deflate stream that begins with a stored block, as level 0 writes:
// a header byte (the last-block bit, type 00), then the block's length and
// its complement, then the bytes as they are.
bool IsStoredDeflateBlock(std::string_view output) {
  if (output.size() < 5 || (static_cast<unsigned char>(output[0]) & 0xfe) != 0) return false;
  const auto byte = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(output[i]));
  };
  const unsigned length = byte(1) | byte(2) << 8;
  const unsigned complement = byte(3) | byte(4) << 8;
  return (length ^ complement) == 0xffff && length <= output.size() - 5;
}

bool IsCompressed(std::string_view output) {
  for (const std::string_view magic : kCompressedMagic) {
    if (output.starts_with(magic)) return true;
  }
  if (output.starts_with(kBzip2Start) && output.size() > kBzip2Start.size() && output[3] >= '1' &&
      output[3] <= '9') {
    for (const std::string_view block : kBzip2Blocks) {
      if (output.substr(4).starts_with(block)) return true;
    }
  }
  return IsZlibStream(output) || IsStoredDeflateBlock(output);
}

int HexValue(char c) {
  if (platform::IsAsciiDigit(c)) return c - '0';
  const char lower = platform::ToAsciiLower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Whether output is, from its first byte to its last, a chunked body: each
// chunk a size in hexadecimal (and extensions) and CR LF, its bytes and CR
// LF; a last chunk of size 0, trailer lines, and an empty line.
bool IsChunkedBody(std::string_view output) {
  size_t i = 0;
  for (;;) {
    size_t size = 0;
    const size_t start = i;
    for (; i < output.size() && HexValue(output[i]) >= 0; ++i) {
      if (i - start == 8) return false;  // 4 GiB and more: no chunk of a real answer
      size = size * 16 + static_cast<size_t>(HexValue(output[i]));
    }
    if (i == start) return false;
    if (i < output.size() && output[i] == ';') i = std::min(output.find("\r\n", i), output.size());
    if (output.substr(i, 2) != "\r\n") return false;
    i += 2;
    if (size == 0) break;
    if (output.size() - i < size + 2 || output.substr(i + size, 2) != "\r\n") return false;
    i += size + 2;
  }
  for (;;) {
    const size_t end = output.find("\r\n", i);
    if (end == std::string_view::npos) return false;
    if (end == i) return end + 2 == output.size();
    i = end + 2;
  }
}

bool IsHexadecimalLine(std::string_view line) {
  for (const char c : line) {
    if (HexValue(c) < 0 && !IsAsciiBlank(c)) return false;
  }
  return true;
}

// Whether a rendered page holds chunk sizes: ELinks renders the sizes that
// come before and between the first tags as a first line of hexadecimal
// numbers, and the last chunk's as the page's last word, 0, with the page's
// words between. A page of numbers alone is no chunked one.
bool HoldsChunkSizes(std::string_view page) {
  std::vector<std::string_view> lines;
  ForEachLine(page, [&](std::string_view line) {
    if (const std::string_view text = TrimAsciiSpace(line); !text.empty()) lines.push_back(text);
  });
  if (lines.size() < 2 || !IsHexadecimalLine(lines.front())) return false;
  const std::string_view last = lines.back();
  if (last != "0" && !(last.ends_with("0") && IsAsciiBlank(last[last.size() - 2]))) return false;
  for (const std::string_view line : lines) {
    if (!IsHexadecimalLine(line)) return true;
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

// The error for an answer that is something else than the material: what
// says what it is, a quoted text or words such as "with an HTML page".
platform::Error Answered(std::string_view what, Download download) {
  return platform::Error("the site answered " + std::string(what) + " instead of the puzzle " +
                         std::string(DownloadNoun(download)) +
                         " (it may be busy or down: try again in a few minutes)");
}

// The words of a line: the runs between blanks, each cut at a control byte,
// as a terminal's escape sequence follows the words it comes after
// ("Unavailable\x1b[2J"): no input holds one. A form feed or vertical tab,
// white space that no front end writes, leaves a word whole.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsAsciiBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsAsciiBlank(line[i])) ++i;
    std::string_view word = line.substr(start, i - start);
    for (size_t k = 0; k < word.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(word[k]);
      if ((c > 0 && c < 0x20 && c != '\f' && c != '\v') || c == 0x7f) {
        word = word.substr(0, k);
        break;
      }
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// A word in lower case without the punctuation around it: "(Internal" and
// "error:" are "internal" and "error".
std::string Bare(std::string_view word) {
  const auto punctuation = [](char c) {
    return !platform::IsAsciiLetter(c) && !platform::IsAsciiDigit(c);
  };
  while (!word.empty() && punctuation(word.front())) word.remove_prefix(1);
  while (!word.empty() && punctuation(word.back())) word.remove_suffix(1);
  return platform::AsciiLower(word);
}

template <size_t N>
bool IsOneOf(std::string_view word, const std::string_view (&table)[N]) {
  for (const std::string_view entry : table) {
    if (word == entry) return true;
  }
  return false;
}

bool IsStatusCode(std::string_view bare) {
  if (bare.size() != 3 || !platform::IsAsciiDigit(bare[0]) || !platform::IsAsciiDigit(bare[1]) ||
      !platform::IsAsciiDigit(bare[2])) {
    return false;
  }
  const int status = (bare[0] - '0') * 100 + (bare[1] - '0') * 10 + (bare[2] - '0');
  return status >= kLowestStatus && status <= kHighestStatus;
}

bool IsNamedCode(const std::vector<std::string_view>& words, size_t i) {
  return i > 0 && IsOneOf(Bare(words[i - 1]), kCodeNames);
}

// Whether a word that holds a digit is one a message holds: a status, a path
// or address ("/2024/day/1/input", "HTTP/1.1"), a code after its name or a
// wait before its unit. Every other number makes its line a line of data.
bool IsMessageNumber(const std::vector<std::string_view>& words, size_t i) {
  const std::string bare = Bare(words[i]);
  if (IsStatusCode(bare) || words[i].starts_with('/') ||
      words[i].find("://") != std::string_view::npos || bare.starts_with("http/")) {
    return true;
  }
  return IsNamedCode(words, i) || (i + 1 < words.size() && IsOneOf(Bare(words[i + 1]), kTimeUnits));
}

// Whether words, from the first, are one of the reason phrases (in any case),
// after an optional status and before whatever detail.
bool BeginsWithReason(const std::vector<std::string_view>& words) {
  const size_t first = !words.empty() && IsStatusCode(Bare(words[0])) ? 1 : 0;
  for (const std::string_view reason : kReasonPhrases) {
    size_t i = first;
    bool same = true;
    for (std::string_view rest = reason; same && !rest.empty(); ++i) {
      const std::string_view want = rest.substr(0, rest.find(' '));
      rest.remove_prefix(std::min(rest.size(), want.size() + 1));
      same = i < words.size() && Bare(words[i]) == platform::AsciiLower(want);
    }
    if (same) return true;
  }
  return false;
}

// A status line: a status, then words of letters, hyphens and apostrophes
// ("599 Don't-Know Why"), the reason of a status no list holds.
bool IsStatusLine(const std::vector<std::string_view>& words) {
  if (words.size() < 2 || words[0].size() != 3 || !IsStatusCode(words[0])) return false;
  bool letter = false;
  for (size_t i = 1; i < words.size(); ++i) {
    for (const char c : words[i]) {
      if (platform::IsAsciiLetter(c)) {
        letter = true;
      } else if (c != '-' && c != '\'') {
        return false;
      }
    }
  }
  return letter;
}

// Whether a line reads as a front end's message: no number but those a
// message holds, and a word of an error or a limit, a reason phrase at its
// start, the shape of a status line, or a code after its name ("Reference:
// 18.2f3a", "Ray ID: 8e2c"). Every other line is a line of data:
// digits, a grid, a word list, a puzzle's prose. A NUL marks data too: a line
// of data may hold one, and no front end sends it.
bool IsMessageLine(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return false;
  const std::vector<std::string_view> words = Words(line);
  bool message_word = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const bool number = std::any_of(words[i].begin(), words[i].end(), platform::IsAsciiDigit);
    if (number && !IsMessageNumber(words, i)) return false;
    if (IsOneOf(Bare(words[i]), kMessageWords) || (number && IsNamedCode(words, i))) {
      message_word = true;
    }
  }
  return message_word || BeginsWithReason(words) || IsStatusLine(words);
}

// A JSON object that names an error field ({"error":"rate limited"}): a key
// is a string that a colon follows.
bool IsJsonError(std::string_view whole) {
  if (!whole.starts_with('{') || !whole.ends_with('}')) return false;
  for (size_t open = whole.find('"'); open != std::string_view::npos;) {
    const size_t close = whole.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view after = platform::TrimLeftAsciiSpace(whole.substr(close + 1));
    if (after.starts_with(':') &&
        IsOneOf(platform::AsciiLower(whole.substr(open + 1, close - open - 1)), kJsonErrorFields)) {
      return true;
    }
    open = whole.find('"', close + 1);
  }
  return false;
}

// The checks of an answer, each giving its error for an answer of its shape
// and nothing for any other.
using Check = std::optional<platform::Error> (*)(const Answer& a);

std::optional<platform::Error> SiteRefusalCheck(const Answer& a) {
  for (const KnownRefusal& known : kSiteRefusals) {
    if (CollapsesTo(a.output, known.text)) return RefusalError(known.refusal, a);
  }
  return std::nullopt;
}

std::optional<platform::Error> EmptyAnswer(const Answer& a) {
  if (!TrimAsciiSpace(a.output).empty()) return std::nullopt;
  return platform::Error("the site sent an empty answer instead of the puzzle " +
                         std::string(DownloadNoun(a.download)) + " (try again in a few minutes)");
}

std::optional<platform::Error> HtmlPage(const Answer& a) {
  if (!IsHtmlDocument(a.output)) return std::nullopt;
  const std::string title = Title(a.output);
  return Answered(title.empty() ? "with an HTML page" : QuoteShort(title), a.download);
}

std::optional<platform::Error> CompressedData(const Answer& a) {
  if (!IsCompressed(a.output)) return std::nullopt;
  return Answered("with compressed data", a.download);
}

std::optional<platform::Error> ChunkedData(const Answer& a) {
  if (!IsChunkedBody(a.output)) return std::nullopt;
  return Answered("with chunked data that ELinks did not decode", a.download);
}

std::optional<platform::Error> BinaryData(const Answer& a) {
  if (OddBytes(a.output) * kBinaryShare < a.output.size()) return std::nullopt;
  return Answered("with binary data", a.download);
}

std::optional<platform::Error> PartOfHtmlPage(const Answer& a) {
  const std::string_view whole = TrimAsciiSpace(a.output);
  if (whole.size() < kHtmlEnd.size() ||
      platform::AsciiLower(whole.substr(whole.size() - kHtmlEnd.size())) != kHtmlEnd) {
    return std::nullopt;
  }
  return Answered("with part of an HTML page", a.download);
}

std::optional<platform::Error> FrontEndWords(const Answer& a) {
  const std::string_view whole = TrimAsciiSpace(a.output);
  if (whole.size() > kShortAnswer) return std::nullopt;
  bool words = IsJsonError(whole);
  if (!words) {
    size_t lines = 0;
    words = true;
    ForEachLine(whole, [&](std::string_view line) {
      if (TrimAsciiSpace(line).empty()) return;
      ++lines;
      words = words && IsMessageLine(line);
    });
    words = words && lines <= kFewLines;
  }
  if (!words) return std::nullopt;
  return Answered(QuoteShort(std::string(whole)), a.download);
}

std::optional<platform::Error> CutShort(const Answer& a) {
  if (a.output.back() == '\n') return std::nullopt;
  return platform::Error(
      "the puzzle input came cut short: it does not end with a line break (try again in a few "
      "minutes)");
}

std::optional<platform::Error> ChunkSizes(const Answer& a) {
  if (!HoldsChunkSizes(a.output)) return std::nullopt;
  return Answered("with chunked data that ELinks did not decode", a.download);
}

// The year that a line of ELinks' list of links names, "   3. https://<site>/2015/day/1"
// (the site's pages are each under their year), or nullopt.
std::optional<int64_t> LinkedYear(std::string_view line) {
  line = TrimAsciiSpace(line);
  size_t i = 0;
  while (i < line.size() && platform::IsAsciiDigit(line[i])) ++i;
  if (i == 0 || line.substr(i, 2) != ". ") return std::nullopt;
  std::string_view link = line.substr(i + 2);
  if (link.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  const size_t scheme = link.starts_with("https://") ? 8 : link.starts_with("http://") ? 7 : 0;
  if (scheme == 0) return std::nullopt;
  link.remove_prefix(scheme);
  if (!link.starts_with(kSiteHost) || link.substr(kSiteHost.size(), 1) != "/") return std::nullopt;
  link.remove_prefix(kSiteHost.size() + 1);
  int64_t year = 0;
  size_t digits = 0;
  for (; digits < link.size() && digits < 6 && platform::IsAsciiDigit(link[digits]); ++digits) {
    year = year * 10 + (link[digits] - '0');
  }
  if (digits == 0 || (digits < link.size() && link[digits] != '/' && link[digits] != '#')) {
    return std::nullopt;
  }
  return year;
}

std::optional<platform::Error> AnotherYearsPage(const Answer& a) {
  std::optional<int64_t> other;
  bool own = false;
  ForEachLine(a.output, [&](std::string_view line) {
    const std::optional<int64_t> year = LinkedYear(line);
    if (year == a.year) own = true;
    if (year && !other) other = year;
  });
  if (own || !other) return std::nullopt;
  return Answered("with a page of " + std::to_string(*other), a.download);
}

// Every puzzle page of the site, since its first year, holds the day's title
// on a line of its own, "--- Day 5: Print Queue ---"; front-end pages, a login
// page and a page cut before its title do not.
std::optional<platform::Error> NoTitle(const Answer& a) {
  const std::string title = "--- Day " + std::to_string(a.day) + ":";
  std::string_view first;
  bool found = false;
  ForEachLine(a.output, [&](std::string_view line) {
    line = TrimAsciiSpace(line);
    if (line.starts_with(title)) found = true;
    if (first.empty()) first = line;
  });
  if (found) return std::nullopt;
  return Answered(QuoteShort(std::string(first)), a.download);
}

enum class Applies { kBoth, kInput, kPage };

struct SiteCheck {
  Applies download;
  Check check;
};

// The checks of an answer, in this order: the first that matches gives the error.
constexpr SiteCheck kSiteChecks[] = {
    // The site's own refusals, in its words however the white space runs:
    // not logged in, not unlocked yet, no such puzzle.
    {Applies::kBoth, SiteRefusalCheck},
    // Nothing, or white space: a transfer broken before its first byte, an empty page.
    {Applies::kBoth, EmptyAnswer},
    // An outage, rate-limit or login page of the site's front end: a whole
    // HTML document, or a fragment that begins with one of its elements.
    {Applies::kInput, HtmlPage},
    // A compressed body that ELinks could not decode (see kCompressedMagic).
    {Applies::kInput, CompressedData},
    // A body sent with "Transfer-Encoding: gzip, chunked" or "identity,
    // chunked": ELinks leaves the chunk framing in. Before binary data, which
    // a gzip body inside the framing also is.
    {Applies::kInput, ChunkedData},
    // Compressed data without a magic number (brotli), or other binary data.
    {Applies::kInput, BinaryData},
    // A broken transfer that ELinks resumed, and an error page answered.
    {Applies::kInput, PartOfHtmlPage},
    // A front end's, proxy's or rate limiter's own words, with no line of data.
    {Applies::kInput, FrontEndWords},
    // Every puzzle input ends with a line break; ELinks prints a transfer that
    // broke off as it came, with a success status.
    {Applies::kInput, CutShort},
    // A page sent with its chunk framing left in renders with the chunks'
    // sizes among its words, the day's title too, now and then.
    {Applies::kPage, ChunkSizes},
    // The same day's page of another year (a cache's mistake): its links all
    // lead under that year, where every page of the site links to its own.
    {Applies::kPage, AnotherYearsPage},
    // Anything else without the day's title.
    {Applies::kPage, NoTitle},
};

}  // namespace

platform::Status CheckSiteAnswer(Download download, std::string_view output, int64_t year,
                                 int64_t day, std::chrono::system_clock::time_point now) {
  const Answer answer{download, output, year, day, now};
  const Applies kind = download == Download::kInput ? Applies::kInput : Applies::kPage;
  for (const SiteCheck& c : kSiteChecks) {
    if (c.download != Applies::kBoth && c.download != kind) continue;
    if (std::optional<platform::Error> error = c.check(answer)) return std::move(*error);
  }
  return {};
}

}  // namespace helpers
