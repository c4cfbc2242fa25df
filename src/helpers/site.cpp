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
// The elements whose start tag begins a front end's HTML fragment
// ("<h1>502 Bad Gateway</h1>", "<title>...</title><h1>..."), each a name that
// ">", "/" or white space ends: inputs that begin with "<" do so with other
// names or none ("<x=-1, y=0, z=2>", "<{([{{}}").
constexpr std::string_view kFragmentElements[] = {
    "a",    "b",    "br",       "center", "div",  "em",     "font",   "h1",    "h2",    "h3",
    "h4",   "h5",   "h6",       "hr",     "iframe", "img",  "link",   "main",  "meta",  "noscript",
    "p",    "pre",  "script",   "span",   "strong", "style", "table", "title"};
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
    std::string_view("\xfd" "7zXZ\0", 6),     // xz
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
// What proxies and rate limiters answer on one line of their own, with
// single blanks; prefix: a detail follows.
struct ProxyAnswer {
  std::string_view text;
  bool prefix;
};
constexpr ProxyAnswer kProxyAnswers[] = {
    // Envoy, when the site's server cannot be reached; the reason follows.
    {"upstream connect error or disconnect/reset before headers.", true},
    // Envoy, without a server to send the request to, or without its answer in time.
    {"no healthy upstream", false},
    {"upstream request timeout", false},
    // express-rate-limit's default message.
    {"Too many requests, please try again later.", false},
};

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
  for (const ProxyAnswer& answer : kProxyAnswers) {
    if (!IsCollapsed(answer.text)) return false;
  }
  return true;
}
static_assert(AllCollapsed());

// Whether output collapses to text (or, with prefix, to text and more after
// a blank or the end), read in place: the first byte that differs ends the walk.
bool CollapsesTo(std::string_view output, std::string_view text, bool prefix = false) {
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
  if (prefix) return i == output.size() || IsAsciiSpace(output[i]);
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

// A status line with a standard reason, followed on the same line by ":" and
// a detail, or by a control byte, as no text line holds one
// ("503 Service Unavailable\x1b[2J"). NUL aside: a line of data may hold one,
// and no front end sends it.
bool IsStatusLineAndMore(std::string_view line) {
  if (line.size() < 5 || !IsStatusLine(line.substr(0, 5))) return false;
  for (const std::string_view reason : kErrorReasons) {
    const std::string_view rest = line.substr(4);
    if (!rest.starts_with(reason) || rest.size() == reason.size()) continue;
    const unsigned char next = static_cast<unsigned char>(rest[reason.size()]);
    if (next == ':' || (next > 0 && next < 0x20 && next != '\t') || next == 0x7f) return true;
  }
  return false;
}

// whole is the output without white space at either end.
bool IsPlainAnswer(std::string_view whole) {
  if (IsStatusLine(whole)) return true;
  for (const std::string_view reason : kErrorReasons) {
    if (CollapsesTo(whole, reason)) return true;
  }
  const bool one_line = whole.find('\n') == std::string_view::npos;
  if (one_line && IsStatusLineAndMore(whole)) return true;
  for (const ProxyAnswer& answer : kProxyAnswers) {
    if (one_line && CollapsesTo(whole, answer.text, answer.prefix)) return true;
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

// A zlib header (deflate, a window of at most 32 KiB, no preset dictionary,
// its check bits right) that the stream after it, not text, follows.
bool IsZlibStream(std::string_view output) {
  if (output.size() < 3) return false;
  const unsigned cmf = static_cast<unsigned char>(output[0]);
  const unsigned flg = static_cast<unsigned char>(output[1]);
  if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0) {
    return false;
  }
  for (const char c : output.substr(2, kZlibLook)) {
    if (!IsTextByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

bool IsCompressed(std::string_view output) {
  for (const std::string_view magic : kCompressedMagic) {
    if (output.starts_with(magic)) return true;
  }
  if (output.starts_with(kBzip2Start) && output.size() > kBzip2Start.size() &&
      output[3] >= '1' && output[3] <= '9') {
    for (const std::string_view block : kBzip2Blocks) {
      if (output.substr(4).starts_with(block)) return true;
    }
  }
  return IsZlibStream(output);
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

// Whether a rendered page begins with chunk sizes: its first line of text
// holds hexadecimal numbers only, as ELinks renders the sizes that come
// before and between the first tags.
bool BeginsWithChunkSizes(std::string_view page) {
  const std::string_view text = platform::TrimLeftAsciiSpace(page);
  const std::string_view line = TrimAsciiSpace(text.substr(0, text.find('\n')));
  if (line.empty()) return false;
  for (const char c : line) {
    if (HexValue(c) < 0 && !IsAsciiBlank(c)) return false;
  }
  return true;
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

// What an output that is not a puzzle input can be, with what the message
// calls it; "" for an output of another shape.
using Shape = std::string (*)(std::string_view output);

std::string HtmlPage(std::string_view output) {
  if (!IsHtmlDocument(output)) return "";
  const std::string title = Title(output);
  return title.empty() ? "with an HTML page" : QuoteShort(title);
}

std::string CompressedData(std::string_view output) {
  return IsCompressed(output) ? "with compressed data" : "";
}

std::string ChunkedData(std::string_view output) {
  return IsChunkedBody(output) ? "with chunked data that ELinks did not decode" : "";
}

std::string PartOfHtmlPage(std::string_view output) {
  const std::string_view whole = TrimAsciiSpace(output);
  return whole.size() >= kHtmlEnd.size() &&
                 platform::AsciiLower(whole.substr(whole.size() - kHtmlEnd.size())) == kHtmlEnd
             ? "with part of an HTML page"
             : "";
}

std::string PlainAnswer(std::string_view output) {
  const std::string_view whole = TrimAsciiSpace(output);
  return IsPlainAnswer(whole) ? QuoteShort(std::string(whole)) : "";
}

// The answers that ELinks prints with a success status in place of the
// input, tried in this order.
constexpr Shape kNotAnInput[] = {
    // An outage, rate-limit or login page of the site's front end: a whole
    // HTML document, or a fragment that begins with one of its elements.
    HtmlPage,
    // A compressed body that ELinks could not decode (see kCompressedMagic).
    CompressedData,
    // A body sent with "Transfer-Encoding: gzip, chunked" or "identity,
    // chunked": ELinks leaves the chunk framing in.
    ChunkedData,
    // A broken transfer that ELinks resumed, and an error page answered.
    PartOfHtmlPage,
    // A front end's, proxy's or rate limiter's plain answer.
    PlainAnswer,
};

platform::Status CheckInput(std::string_view output) {
  for (const Shape shape : kNotAnInput) {
    if (const std::string what = shape(output); !what.empty()) {
      return Answered(what, Download::kInput);
    }
  }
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
  // A page sent with its chunk framing left in renders with the chunks'
  // sizes among its words, the day's title too, now and then.
  if (BeginsWithChunkSizes(output)) {
    return Answered("with chunked data that ELinks did not decode", Download::kPage);
  }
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
