// The whole check of what the site answered: the known refusals, the pages of
// the site's front end in both shapes, cut and empty answers, and the
// near-misses that are material.
#include "helpers/site.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "platform/text.h"
#include "support/status_text.h"

namespace {

using helpers::Download;
using namespace std::string_literals;

// These short names fill the download column of the tables. Busy and Empty compare with kInput and
// say "page" for any other value, so a further kind of download would need its own word there.
constexpr Download kInput = Download::kInput;
constexpr Download kPage = Download::kPage;

using Clock = std::chrono::system_clock;

// The moment at h:m:s UTC of a day of the calendar.
Clock::time_point At(int year, unsigned month, unsigned day, int h = 0, int m = 0, int s = 0) {
  // sys_days counts whole days from the epoch in UTC, so no local time zone enters. The defaults
  // give midnight: At(2027, 1, 3) is 3 January 2027, 00:00:00 UTC. Year, month and day have to
  // form a date of the calendar, as nothing here checks them.
  const std::chrono::sys_days date(std::chrono::year(year) / std::chrono::month(month) /
                                   std::chrono::day(day));
  // The parts are added as plain durations, so 4, 59, 59 is one second before 5, a boundary that
  // the unlock test leans on. The sum counts in seconds and converts to the clock's own tick on
  // return, which compiles without a cast because that tick is finer than a second.
  return date + std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s);
}

// The fetches of the tables happen the evening before 2024 day 5 unlocks.
const Clock::time_point kNow = At(2024, 12, 4, 20);

// The message of a front-end page; what is the quoted text or "with an HTML page".
std::string Busy(Download download, const std::string& what) {
  // The argument goes in as it stands, with its own quotes if it has any: "\"502 Bad Gateway\""
  // gives the site answered "502 Bad Gateway" instead of the puzzle input, while "with binary
  // data" gives the site answered with binary data instead of it. The sentence is spelled out here
  // rather than taken from the helpers, so a change of wording there shows up as a failure.
  return "the site answered " + what + " instead of the puzzle " +
         (download == kInput ? "input" : "page") +
         " (it may be busy or down: try again in a few minutes)";
}

// Expected while ELINKS_CONFDIR has a non-empty value; otherwise kLoginNoConfdir applies. The
// table test therefore sets the variable before its first row. The text is the same for input and
// page.
const std::string kLogin =
    "the site refused: not logged in (log in with ELinks: elinks "
    "https://adventofcode.com/auth/login)";
// Takes the place of kLogin when the variable is unset or empty. It names no login step, so a
// failed comparison shows at once which of the two branches was taken.
const std::string kLoginNoConfdir =
    "the site refused: not logged in (ELINKS_CONFDIR is not set: set it to the directory of your "
    "ELinks cookies, such as ~/.config/elinks, then try again; man yulegrab shows how for each "
    "shell)";
// Belongs to puzzle inputs alone: a rendered page may end without a line break and still be
// accepted. A lone CR at the end is no line break, so "4 5 6\r" counts as cut while "4 5 6\r\n"
// does not. Empty answers and a front end's words keep their own messages even when they lack the
// final line feed.
const std::string kCut =
    "the puzzle input came cut short: it does not end with a line break (try again in a few "
    "minutes)";
// White space alone counts as empty: " \n\t\r\n" ends with a line feed and would pass the check
// for a cut input, yet this message is expected. The wording names the download but, unlike Busy,
// has no place for words from the answer.
std::string Empty(Download download) {
  return std::string("the site sent an empty answer instead of the puzzle ") +
         (download == kInput ? "input" : "page") + " (try again in a few minutes)";
}
// This is the plain form of the refusal. With kNow at 20:00 UTC on 4 December the unlock is nine
// hours ahead: near enough that no earlier year is offered, and not yet past, so nothing is said
// of a wrong clock. The last test of the file covers those two variants.
const std::string kLocked =
    "the site refused: 2024 day 5 is not unlocked yet: it unlocks on 5 December 2024 at midnight "
    "US Eastern time (05:00 UTC)";
// The short form, for a day that falls within its year's puzzle days: 5 is among 1 to 25 of 2024.
// Other days, and years before 2015, get an explanation after the same opening words.
const std::string kNoPuzzle = "the site has no puzzle for 2024 day 5";

// The text ends with CR LF, so the check for a final line break would let it through: the markup
// is what gives it away. The expected quote comes from the title. The same words in the h1 heading
// would not serve, as the row with a heading alone is expected to read "with an HTML page".
const std::string kNginx502 =
    "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
    "<center><h1>502 Bad "
    "Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";

// Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a literal
// added before a temporary string.
std::string InQuotes(const std::string& text) {
  // Adds the quotes and nothing else. Text with control bytes, quotes or a cut has to be passed in
  // the form the message will show, escapes and "..." included: InQuotes("503 " + Repeat("z", 76)
  // + "...") is what an 81-byte answer should give, its first 80 bytes and the mark.
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// A count of 0 or less gives an empty string. n counts copies, not bytes: Repeat("\xc3\xa9", 39)
// is 78 bytes. A long-title row rests on that: after the letter a, 39 such characters reach 79
// bytes, and a fortieth would end at byte 81, past the limit of 80, so the expected cut falls
// before it.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  // Several rows need an exact length. Repeat("x", 25) and a line feed make the 26 bytes that the
  // chunk size 1A announces. Eight copies of "1 2\n" make 32 bytes, too few for the stored block
  // whose header claims 0x40, or 64, so that row stays "ok".
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One answer and the verdict on it. Several limits are held by two rows, one on each side: status
// 300 is a front end's answer and 299 is material, 599 is refused and 600 accepted, four lines of
// message are refused and five accepted, 80 bytes are quoted whole and 81 are cut. Moving a limit
// means changing both of its rows.
struct Case {
  // Printed when the comparison fails. Many rows expect the same message, so the name is what
  // identifies the row.
  const char* name;
  // The same kind of answer can get different verdicts. An HTML document with a title is named by
  // that title when an input was asked for; as a page, which should already be rendered text, it
  // is quoted from its first line, tags included. A line of digits is a fine input, but as a page
  // it lacks the day's title and is refused.
  Download download;
  // A std::string, because answers may hold NUL bytes. The s suffix or an explicit length, as in
  // std::string("ab\0cd\n", 6), keeps what follows the NUL; from a plain literal the text would
  // end there, and the gzip row would shrink to three bytes. A hexadecimal escape takes in each
  // hex digit that follows it, which is why literals such as "\xfd" "7zXZ" are split in two.
  std::string output;
  // Quoted text is expected in escaped form, so a row writes the backslash twice: the byte 0x1b
  // appears in the message as the four characters \x1b, and a bell as \a. Line feeds and tabs
  // inside a plain answer come out as \n and \t, double quotes as \". In an HTML title, white
  // space is run together into single blanks instead.
  std::string want;  // "ok", or the message
};

// The rows also fix which verdict wins when several fit. "503 Service Unavailable" without a line
// feed is named as a front end's words, not as a cut input. For a page, the asked day's title
// outranks a status line above it, but chunk sizes left in the text outrank the title. Among plain
// words, one line of data makes the input material: a refusal followed by "1 2 3" is "ok".
TEST(CheckSiteAnswerTest, EveryShapeAndNearMiss) {
  // The login rows expect kLogin, which needs a non-empty value here; without this line they would
  // depend on the environment the tests are started in. The final 1 replaces a value that is
  // already there. The setting belongs to the whole process and stays after this test ends.
  ASSERT_EQ(setenv("ELINKS_CONFDIR", "/home/u/.config/elinks", 1), 0);
  // A rendered puzzle page of day 5, as ELinks' -dump prints it.
  const std::string page =
      "   [1]Advent of Code\n\n   [2][About] [3][Events]\n\n"
      "                          --- Day 5: Print Queue ---\n\n"
      "   Satisfied with their search on Ceres, the squadron of scholars suggests\n";
  // The same day's page of 2015, as ELinks' -dump prints it with its links.
  const std::string page2015 =
      "   [1]Advent of Code\n\n   [2][About] [3][Events]\n\n"
      "             --- Day 5: Doesn't He Have Intern-Elves For This? ---\n\n   Santa needs "
      "help.\n\n"
      "References\n\n   Visible links\n   1. https://adventofcode.com/\n"
      "   2. https://adventofcode.com/2015/about\n   3. https://adventofcode.com/2015/events\n"
      "   4. https://adventofcode.com/2015\n   5. https://adventofcode.com/2015/day/5/input\n";
  // The compressed rows follow the formats' own arithmetic. A zlib header, read as a big-endian
  // 16-bit number, is divisible by 31: 0x789c is 30876, or 31 times 996. The text x^ is 0x785e, 31
  // times 994, so "x^2 + y^2 = 25" begins with a valid header and has to be told apart by what
  // follows, whereas xA, 0x7841, leaves 2. A stored deflate block gives its length and then the
  // complement: 08 00, f7 ff, and eight bytes of data.
  const Case cases[] = {
      // The known refusals, for both downloads, however the white space runs.
      {"login text", kInput,
       "Puzzle inputs differ by user.  Please log in to get your puzzle input.\n", kLogin},
      {"login text, CR LF and tabs", kPage,
       "\r\n\tPuzzle inputs differ\tby user.\r\nPlease log in to get your puzzle input.\r\n",
       kLogin},
      {"login text without a line break", kInput,
       "Puzzle inputs differ by user.  Please log in to get your puzzle input.", kLogin},
      {"unlock text, rendered", kPage,
       "   Please don't repeatedly request this endpoint before it unlocks! The\n"
       "   calendar countdown is synchronized with the server time; the link will\n"
       "   be enabled on the calendar the instant this puzzle becomes available.\n",
       kLocked},
      {"no puzzle, input", kInput, "404 Not Found\n", kNoPuzzle},
      {"no puzzle, page, blank lines first", kPage, "\n \n   404 Not Found\n", kNoPuzzle},

      // Nothing, or white space only.
      {"empty input", kInput, "", Empty(kInput)},
      {"white space only", kInput, " \n\t\r\n", Empty(kInput)},
      {"empty page", kPage, "", Empty(kPage)},
      {"blank lines only", kPage, "\n \t\r\n\n", Empty(kPage)},

      // getinput: a transfer cut short, as ELinks prints it with a success status.
      {"cut inside a line", kInput, "1 2 3\n4 5", kCut},
      {"one line cut", kInput, "467..114..", kCut},
      {"cut after a CR of a CR LF", kInput, "1 2 3\r\n4 5 6\r", kCut},
      // Compressed bodies that ELinks printed as they came, each ending in a
      // line feed as one in 256 does.
      {"a gzip body ELinks could not decode", kInput,
       "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\n"s, Busy(kInput, "with compressed data")},
      {"zstd", kInput, "\x28\xb5\x2f\xfd\x20\x02\x11\x00\x00x\n"s,
       Busy(kInput, "with compressed data")},
      {"zlib, the default level", kInput, "\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15\n"s,
       Busy(kInput, "with compressed data")},
      {"zlib, the fastest level", kInput, "\x78\x01\x01\x02\x00\xfd\xffx\n"s,
       Busy(kInput, "with compressed data")},
      {"zlib, the best level", kInput, "\x78\xda\xcb\x48\xcd\xc9\xc9\x07\x00\n"s,
       Busy(kInput, "with compressed data")},
      {"zlib, a middle level: x^ and the stream", kInput, "\x78\x5e\xcb\x48\xcd\xc9\xc9\x07\x00\n"s,
       Busy(kInput, "with compressed data")},
      {"zlib, a smaller window", kInput, "\x48\x89\xcb\x48\xcd\xc9\n"s,
       Busy(kInput, "with compressed data")},
      {"bzip2", kInput, "BZh91AY&SY\x4e\xec\xe8\x36\x00\x00\x02\n"s,
       Busy(kInput, "with compressed data")},
      {"bzip2, an empty stream", kInput, "BZh1\x17\x72\x45\x38\x50\x90\x00\x00\x00\x00\n"s,
       Busy(kInput, "with compressed data")},
      {"xz", kInput,
       "\xfd"
       "7zXZ\x00\x00\x04\xe6\xd6\xb4\x46\n"s,
       Busy(kInput, "with compressed data")},
      {"lzma alone", kInput, "\x5d\x00\x00\x80\x00\xff\xff\xff\xff\xff\xff\xff\xff\x00\n"s,
       Busy(kInput, "with compressed data")},

      // Chunk framing that ELinks left in, in the shapes a server sends.
      {"chunked, two chunks", kInput, "6\r\n1 2 3\n\r\n4\r\n4 5\n\r\n0\r\n\r\n",
       Busy(kInput, "with chunked data that ELinks did not decode")},
      {"chunked, sizes in upper case, an extension, a trailer", kInput,
       "1A;name=value\r\n" + Repeat("x", 25) + "\n\r\n0\r\nExpires: never\r\n\r\n",
       Busy(kInput, "with chunked data that ELinks did not decode")},
      {"chunked, gzip inside", kInput,
       "a\r\n\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\r\n0\r\n\r\n"s,
       Busy(kInput, "with chunked data that ELinks did not decode")},
      {"chunked and empty", kInput, "0\r\n\r\n",
       Busy(kInput, "with chunked data that ELinks did not decode")},
      {"chunk sizes in a rendered page, the title split", kPage,
       "   10 10 10 10\n\n--- Day 5: P 10 rint Queue ---\n\n   Satisfied 10 with\n 0\n",
       Busy(kPage, "with chunked data that ELinks did not decode")},
      {"chunk sizes, the last after the page's last word", kPage,
       "   10 10\n\n--- Day 5: P 10 rint Queue ---\n\n   </ 10 main> 0\n",
       Busy(kPage, "with chunked data that ELinks did not decode")},
      {"a chunk size alone before a rendered page", kPage,
       "\n   1f4a\n\n   --- Day 5: Print Queue ---\n 0\n",
       Busy(kPage, "with chunked data that ELinks did not decode")},

      // HTML fragments of a front end, which begin with an element.
      {"a heading alone", kInput, "<h1>502 Bad Gateway</h1>\n", Busy(kInput, "with an HTML page")},
      {"a title and a heading", kInput,
       "<title>503 Service Unavailable</title>\n<h1>Service Unavailable</h1>\n",
       Busy(kInput, "\"503 Service Unavailable\"")},
      {"a paragraph in upper case, white space first", kInput, "\r\n  <P>Down.</P>\n",
       Busy(kInput, "with an HTML page")},
      {"an element with attributes", kInput, "<div class=\"error\">\n<p>Down</p></div>\n",
       Busy(kInput, "with an HTML page")},
      {"a void element", kInput, "<br/>Down\n", Busy(kInput, "with an HTML page")},
      {"a byte order mark, then a fragment", kInput, "\xEF\xBB\xBF<center>nginx</center>\n",
       Busy(kInput, "with an HTML page")},
      {"a link", kInput, "<a href=\"/login\">Found</a>.\n\n", Busy(kInput, "with an HTML page")},

      // Proxies' and rate limiters' plain texts, and status lines with more.
      {"envoy's connect error", kInput,
       "upstream connect error or disconnect/reset before headers. reset reason: connection "
       "failure\n",
       Busy(kInput,
            InQuotes(std::string("upstream connect error or disconnect/reset before headers. "
                                 "reset reason: connection failure")
                         .substr(0, 80) +
                     "..."))},
      {"envoy's connect error, another reason", kInput,
       "upstream connect error or disconnect/reset before headers. reset reason: overflow",
       Busy(kInput,
            InQuotes(std::string("upstream connect error or disconnect/reset before headers. "
                                 "reset reason: overflow")
                         .substr(0, 80) +
                     "..."))},
      {"envoy without a server", kInput, "no healthy upstream\n",
       Busy(kInput, "\"no healthy upstream\"")},
      {"envoy out of time", kInput, "upstream request timeout\n",
       Busy(kInput, "\"upstream request timeout\"")},
      {"a rate limiter", kInput, "Too many requests, please try again later.\n",
       Busy(kInput, "\"Too many requests, please try again later.\"")},
      {"a status line and a router's detail", kInput,
       "502 Bad Gateway: Registered endpoint failed to handle the request.\n",
       Busy(kInput, "\"502 Bad Gateway: Registered endpoint failed to handle the request.\"")},
      {"a status line and an escape sequence", kInput, "503 Service Unavailable\x1b[2J\n",
       Busy(kInput, "\"503 Service Unavailable\\x1b[2J\"")},
      {"a status line and a bell", kInput, "500 Internal Server Error\a\n",
       Busy(kInput, "\"500 Internal Server Error\\a\"")},
      {"a status line and DEL", kInput, "429 Too Many Requests\x7f\n",
       Busy(kInput, "\"429 Too Many Requests\\x7f\"")},

      // getinput: an HTML document, named by its title.
      {"nginx 502", kInput, kNginx502, Busy(kInput, "\"502 Bad Gateway\"")},
      {"doctype, upper case, white space first", kInput,
       "\r\n\t <!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD>\n"
       "<TITLE>503 Service\r\n   Temporarily\tUnavailable</TITLE>\n</HEAD></HTML>",
       Busy(kInput, "\"503 Service Temporarily Unavailable\"")},
      {"a doctype after blank lines", kInput,
       "\n\n\n<!doctype html><html><head><title>Error 503 Backend fetch "
       "failed</title></head></html>\n",
       Busy(kInput, "\"Error 503 Backend fetch failed\"")},
      {"a byte order mark first", kInput,
       "\xEF\xBB\xBF<!DOCTYPE html><html><title>502 Bad Gateway</title></html>\n",
       Busy(kInput, "\"502 Bad Gateway\"")},
      {"a byte order mark, then white space", kInput, "\xEF\xBB\xBF\r\n  <html></html>\n",
       Busy(kInput, "with an HTML page")},
      {"an XML declaration", kInput,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
       "Strict//EN\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Maintenance"
       "</title></head></html>\n",
       Busy(kInput, "\"Maintenance\"")},
      {"a comment first", kInput, "<!-- cached by varnish -->\n<title>Down</title>\n",
       Busy(kInput, "\"Down\"")},
      {"head without html", kInput,
       "<Head><title>Attention Required! | Cloudflare</title></head>\n",
       Busy(kInput, "\"Attention Required! | Cloudflare\"")},
      {"body without html", kInput, "  <BODY>Service down</BODY>\n",
       Busy(kInput, "with an HTML page")},
      {"a login page after a redirect", kInput,
       "<!DOCTYPE html>\n<html lang=\"en-us\">\n<head>\n<meta charset=\"utf-8\"/>\n"
       "<title>Log In - Advent of Code 2024</title>\n</head><body><p>Log in with "
       "GitHub</p></body></html>\n",
       Busy(kInput, "\"Log In - Advent of Code 2024\"")},
      {"a title tag with attributes, after a look-alike", kInput,
       "<html><titles>no</titles><title lang=\"en\">  429 Too Many Requests  </title></html>",
       Busy(kInput, "\"429 Too Many Requests\"")},
      {"control characters and invalid bytes are escaped", kInput,
       "<html><title>\x1b]0;owned\a\xff\xfe 500</title></html>",
       Busy(kInput, "\"\\x1b]0;owned\\a\\xff\\xfe 500\"")},
      {"a long title is cut", kInput, "<html><title>" + Repeat("x", 200) + "</title>",
       Busy(kInput, InQuotes(Repeat("x", 80) + "..."))},
      {"a long title is cut between characters", kInput,
       "<html><title>a" + Repeat("\xc3\xa9", 50) + "</title>",
       Busy(kInput, "\"a" + Repeat("\xc3\xa9", 39) + "...\"")},
      {"no title", kInput, "<html><body><h1>500 Internal Server Error</h1></body></html>",
       Busy(kInput, "with an HTML page")},
      {"an empty title", kInput, "<!doctype html><title> \n </title>",
       Busy(kInput, "with an HTML page")},
      {"a title beyond the first few KiB", kInput,
       "<html>" + std::string(5000, ' ') + "<title>late</title></html>",
       Busy(kInput, "with an HTML page")},
      {"a title cut off by the window", kInput,
       "<html>" + std::string(4080, ' ') + "<title>502 Bad Gateway</title>",
       Busy(kInput, "with an HTML page")},

      // getinput: a first piece, and the rest of an error page that answered the resumption.
      {"a piece and the end of a page", kInput,
       "653159 267853\n7758iled</title>\n</head>\n<body>\n<h1>Error 503</h1>\n</body>\n</html>\n",
       Busy(kInput, "with part of an HTML page")},
      {"the end of a page in upper case, white space after", kInput, "1 2\n3 4</BODY></HTML>\r\n\n",
       Busy(kInput, "with part of an HTML page")},

      // getinput: a plain answer of the front end, white space aside.
      {"plain 503", kInput, "503 Service Unavailable", Busy(kInput, "\"503 Service Unavailable\"")},
      {"plain 429, blank lines and CR LF", kInput, "\r\n\r\n  429 Too Many Requests \r\n",
       Busy(kInput, "\"429 Too Many Requests\"")},
      {"plain, tab after the digits", kInput, "500\tInternal Server Error\n",
       Busy(kInput, "\"500\\tInternal Server Error\"")},
      {"plain, hyphens and apostrophes", kInput, "599 Don't-Know  Why\n",
       Busy(kInput, "\"599 Don't-Know  Why\"")},
      {"plain, 404 with a word cut short", kInput, "404 Not Foun",
       Busy(kInput, "\"404 Not Foun\"")},
      {"plain, the lowest error status", kInput, "400 Bad Request\n",
       Busy(kInput, "\"400 Bad Request\"")},
      {"rendered, the lowest error status", kPage, "\n   400 Bad Request\n",
       Busy(kPage, "\"400 Bad Request\"")},
      {"plain, a long reason is cut", kInput, "503 " + Repeat("z", 100) + "\n",
       Busy(kInput, "\"503 " + Repeat("z", 76) + "...\"")},
      {"a reason alone", kInput, "Internal Server Error\n",
       Busy(kInput, "\"Internal Server Error\"")},
      {"a reason alone, no line break", kInput, "Bad Gateway", Busy(kInput, "\"Bad Gateway\"")},
      {"a reason of RFC 6585", kInput, "\nToo Many Requests\r\n",
       Busy(kInput, "\"Too Many Requests\"")},
      {"the last reason of the list", kInput, "Network Authentication Required\n",
       Busy(kInput, "\"Network Authentication Required\"")},
      {"a CDN's error code", kInput, "error code: 1015", Busy(kInput, "\"error code: 1015\"")},
      {"a CDN's error code, line break", kInput, "error code: 520\n",
       Busy(kInput, "\"error code: 520\"")},

      // A front end's own words, by class: a reason phrase of any 3xx, 4xx or
      // 5xx status, an error or limit sentence, a JSON error, in any case and
      // with a detail, alone or in a few lines without a line of data.
      {"a rate limiter's sentences", kInput, "Rate limit exceeded. Please slow down.\n",
       Busy(kInput, "\"Rate limit exceeded. Please slow down.\"")},
      {"HAProxy's status and sentence", kInput,
       "503 Service Unavailable\nNo server is available to handle this request.\n",
       Busy(kInput,
            "\"503 Service Unavailable\\nNo server is available to handle this request.\"")},
      {"two words in lower case", kInput, "internal error\n", Busy(kInput, "\"internal error\"")},
      {"a refusal", kInput, "Access denied\r\n", Busy(kInput, "\"Access denied\"")},
      {"a reason and the path", kInput, "Not Found: /2024/day/1/input\n",
       Busy(kInput, "\"Not Found: /2024/day/1/input\"")},
      {"envoy's stream timeout", kInput, "stream timeout", Busy(kInput, "\"stream timeout\"")},
      {"a reason and the server's detail", kInput, "Internal Server Error: database is locked\n",
       Busy(kInput, "\"Internal Server Error: database is locked\"")},
      {"a redirect loop's own body", kInput, "Moved Temporarily\n",
       Busy(kInput, "\"Moved Temporarily\"")},
      {"the lowest status with its reason", kInput, "300 Multiple Choices\n",
       Busy(kInput, "\"300 Multiple Choices\"")},
      {"302 alone with its reason", kInput, "302 Found\n", Busy(kInput, "\"302 Found\"")},
      {"a status line of a reason no list holds, 3xx", kInput, "399 Not An Error\n",
       Busy(kInput, "\"399 Not An Error\"")},
      {"Go's and Traefik's 404", kInput, "404 page not found\n",
       Busy(kInput, "\"404 page not found\"")},
      {"a JSON error", kInput, "{\"error\":\"rate limited\"}\n",
       Busy(kInput, "\"{\\\"error\\\":\\\"rate limited\\\"}\"")},
      {"an API gateway's JSON message", kInput, "{\"message\": \"Internal server error\"}",
       Busy(kInput, "\"{\\\"message\\\": \\\"Internal server error\\\"}\"")},
      {"a JSON error over lines, a code inside", kInput, "{\n  \"Errors\": [{\"code\": 429}]\n}\n",
       Busy(kInput, "\"{\\n  \\\"Errors\\\": [{\\\"code\\\": 429}]\\n}\"")},
      {"a wait in seconds", kInput, "Too many requests. Please try again in 30 seconds.\n",
       Busy(kInput, "\"Too many requests. Please try again in 30 seconds.\"")},
      {"a status in parentheses", kInput, "Server Error (500)\n",
       Busy(kInput, "\"Server Error (500)\"")},
      {"the protocol before the status", kInput, "HTTP/1.1 503 Service Unavailable\n",
       Busy(kInput, "\"HTTP/1.1 503 Service Unavailable\"")},
      {"envoy's codes after their names", kInput,
       "upstream connect error or disconnect/reset before headers. transport failure reason: "
       "delayed connect error: 111\n",
       Busy(kInput, InQuotes(std::string("upstream connect error or disconnect/reset before "
                                         "headers. transport failure reason: delayed connect "
                                         "error: 111")
                                 .substr(0, 80) +
                             "..."))},
      {"four lines of a message", kInput,
       "Service Unavailable\n\nThe server is temporarily unable to service your request.\n"
       "Please try again later.\nReference: 18.2f3a\n",
       Busy(kInput,
            "\"Service Unavailable\\n\\nThe server is temporarily unable to service your "
            "request.\\nP...\"")},
      // Rows that matched no sample of the earlier tables, and read as a front
      // end's words all the same.
      {"a status line among other text", kInput, "Error: 503 Service Unavailable\n",
       Busy(kInput, "\"Error: 503 Service Unavailable\"")},
      {"a reason in lower case", kInput, "bad gateway\n", Busy(kInput, "\"bad gateway\"")},
      {"an error code with more after it", kInput, "error code: 1015 x\n",
       Busy(kInput, "\"error code: 1015 x\"")},
      {"an error code without digits", kInput, "error code: \n", Busy(kInput, "\"error code:\"")},
      {"an error code with two blanks", kInput, "error code:  1015\n",
       Busy(kInput, "\"error code:  1015\"")},
      {"two blanks after the digits", kInput, "503  Service Unavailable\n",
       Busy(kInput, "\"503  Service Unavailable\"")},
      {"a full stop in the reason", kInput, "503 Service Unavailable.\n",
       Busy(kInput, "\"503 Service Unavailable.\"")},
      {"the rate limiter's words in lower case", kInput,
       "too many requests, please try again later.\n",
       Busy(kInput, "\"too many requests, please try again later.\"")},
      {"envoy's words run on", kInput,
       "upstream connect error or disconnect/reset before headers.x\n",
       Busy(kInput, "\"upstream connect error or disconnect/reset before headers.x\"")},

      // Binary data without a magic number: brotli (here ending in a line
      // feed), raw deflate's stored block, bytes mostly not UTF-8.
      {"brotli", kInput,
       "\x1b\x2f\x00\xf8\x05\x9a\x36\x3d\x46\x21\xe4\xbe\x0b\xbd\x52\x92\x80\x14\x2b\xd4\x52\xef"
       "\x20\xfe\x31\x7c\xa2\xe3\x0b\x7a\x89\xb3\xa8\x7d\xbe\x9e\xda\xd8\x0a"s,
       Busy(kInput, "with binary data")},
      {"raw deflate, level 0", kInput,
       "\x01\x08\x00\xf7\xff"
       "1 2\n3 4\n"s,
       Busy(kInput, "with compressed data")},
      {"raw deflate, a stored block not the last", kInput,
       "\x00\x04\x00\xfb\xff"
       "1 2\n"s,
       Busy(kInput, "with compressed data")},
      {"bytes mostly not UTF-8", kInput, "\xff\xfe\x80\n", Busy(kInput, "with binary data")},
      {"a quarter of the bytes odd", kInput,
       "\x01\x02"
       "abcde\n",
       Busy(kInput, "with binary data")},
      {"zlib whose second byte begins no character", kInput, "\x78\xda\x80\x01\n"s,
       Busy(kInput, "with compressed data")},

      // getproblem: a rendering without the day's title, named by its first line.
      {"rendered nginx 500", kPage,
       "                           500 Internal Server Error\n\n   "
       "______________________________\n\n"
       "                                     nginx\n",
       Busy(kPage, "\"500 Internal Server Error\"")},
      {"rendered 502, blank lines with tabs and CRs first", kPage,
       " \t\r\n\r\n\t502 Bad Gateway\r\n\r\n   cloudflare\r\n", Busy(kPage, "\"502 Bad Gateway\"")},
      {"rendered 503, no line feed", kPage, "503 Service Temporarily Unavailable",
       Busy(kPage, "\"503 Service Temporarily Unavailable\"")},
      {"a CDN's 503", kPage,
       "                          Error 503 Backend fetch failed\n\n   Backend fetch failed\n\n"
       "   Guru Meditation:\n\n   XID: 45654\n",
       Busy(kPage, "\"Error 503 Backend fetch failed\"")},
      {"a CDN's 429", kPage, "   Error 1015\n\n   You are being rate limited\n",
       Busy(kPage, "\"Error 1015\"")},
      {"a login page", kPage,
       "   [1]Advent of Code\n\n   To play, please identify yourself via one of these services:\n",
       Busy(kPage, "\"[1]Advent of Code\"")},
      {"a maintenance page", kPage, "\n   Down for maintenance, back soon.\n",
       Busy(kPage, "\"Down for maintenance, back soon.\"")},
      {"a redirect's own body", kPage, "   Found\n\n   The document has moved [1]here.\n",
       Busy(kPage, "\"Found\"")},
      {"a page cut before its title", kPage, page.substr(0, page.find("--- Day")),
       Busy(kPage, "\"[1]Advent of Code\"")},
      {"a page cut inside its title", kPage, page.substr(0, page.find("--- Day") + 7),
       Busy(kPage, "\"[1]Advent of Code\"")},
      {"another day's title", kPage, "   --- Day 6: Guard Gallivant ---\n",
       Busy(kPage, "\"--- Day 6: Guard Gallivant ---\"")},
      {"day 50 is not day 5", kPage, "--- Day 50: More ---\n",
       Busy(kPage, "\"--- Day 50: More ---\"")},
      {"day 05 is not day 5", kPage, "--- Day 05: Print Queue ---\n",
       Busy(kPage, "\"--- Day 05: Print Queue ---\"")},
      {"the title's words without its marks", kPage, "   Day 5: Print Queue\n",
       Busy(kPage, "\"Day 5: Print Queue\"")},
      {"a long first line is cut", kPage, Repeat("y", 100) + "\n",
       Busy(kPage, InQuotes(Repeat("y", 80) + "..."))},
      {"a first line of 80 bytes is quoted whole", kPage, Repeat("y", 80) + "\n",
       Busy(kPage, InQuotes(Repeat("y", 80)))},
      {"a first line of 81 bytes is cut", kPage, Repeat("y", 81) + "\n",
       Busy(kPage, InQuotes(Repeat("y", 80) + "..."))},
      {"a plain answer of 80 bytes is quoted whole", kInput, "503 " + Repeat("z", 76) + "\n",
       Busy(kInput, InQuotes("503 " + Repeat("z", 76)))},
      {"a plain answer of 81 bytes is cut", kInput, "503 " + Repeat("z", 77) + "\n",
       Busy(kInput, InQuotes("503 " + Repeat("z", 76) + "..."))},
      {"a first line with escapes", kPage, "\x1b[2J\xff oops\n",
       Busy(kPage, "\"\\x1b[2J\\xff oops\"")},
      {"an HTML document is no rendering", kPage,
       "<html><head><title>502 Bad Gateway</title></head></html>",
       Busy(kPage, "\"<html><head><title>502 Bad Gateway</title></head></html>\"")},

      // Near-misses: material, stored as it is.
      {"angle-bracket records", kInput, "<x=-1, y=0, z=2>\n<x=2, y=-10, z=-7>\n<x=4, y=-8, z=8>\n",
       "ok"},
      {"a tag further on", kInput, "move 1 from 2 to 1\n<html><title>502 Bad Gateway</title>\n",
       "ok"},
      {"a tag that is not html", kInput, "<htm>\n<body>\n", "ok"},
      {"an angle bracket that opens no tag", kInput, "<<<>>\n", "ok"},
      {"the end of a page, then more", kInput, "1 2\n</html>\n3 4\n", "ok"},
      {"CR LF line ends", kInput, "1 2 3\r\n4 5 6\r\n", "ok"},
      {"a NUL before the line break", kInput, std::string("ab\0cd\n", 6), "ok"},
      {"one line feed after text", kInput, "x\n", "ok"},
      {"a status line and more", kInput, "503 Service Unavailable\nbut here is your input\n", "ok"},
      {"a reason among other text", kInput, "Bad Gateway at 3 4\n", "ok"},
      {"a first line that begins with a number", kInput, "2024 puzzles\n", "ok"},
      {"above 599", kInput, "600 Beyond\n", "ok"},
      {"no blank after the digits", kInput, "503Service Unavailable\n", "ok"},
      {"no letter in the reason", kInput, "503 -'-\n", "ok"},
      {"a digit in the reason", kInput, "503 Service 2\n", "ok"},
      {"form feed between the parts", kInput, "503\fService Unavailable\n", "ok"},
      {"only digits", kInput, "503\n", "ok"},
      {"the refusal's words in a longer text", kInput, "404 Not Found\nbut here is your input\n",
       "ok"},
      {"a byte order mark before text", kInput,
       "\xEF\xBB\xBF"
       "1 2\n",
       "ok"},
      // Near-misses of the second round: text that begins like a magic
      // number, hexadecimal lines, a last line 0, inputs that begin with "<",
      // the proxies' words in data, and pages that begin with a number.
      {"x^ and text", kInput, "x^2 + y^2 = 25\n", "ok"},
      {"x^ alone on a line", kInput, "x^\n", "ok"},
      {"x and a byte zlib allows, then text", kInput,
       "x\x01"
       "abcdefgh\n"s,
       "ok"},
      {"BZ and text", kInput, "BZh9 is not a stream\nBZ\n", "ok"},
      {"bzip2's block magic one byte short", kInput, "BZh91AY&S\n", "ok"},
      {"bzip2's magic after a block size that is not one", kInput, "BZh01AY&SY\n", "ok"},
      {"hexadecimal lines", kInput, "1a\n2b\nff\n0\n", "ok"},
      {"hexadecimal lines with CR LF", kInput, "ff\r\nab\r\n0\r\n\r\n", "ok"},
      {"a last line 0", kInput, "3 4\n1 2\n0\n", "ok"},
      {"chunk framing without its last chunk", kInput, "6\r\n1 2 3\n\r\n", "ok"},
      {"chunk framing with more after it", kInput, "2\r\nab\r\n0\r\n\r\nmore\n", "ok"},
      {"angle-bracket vectors", kInput, "<x=-1, y=0, z=2>\n<x=2, y=-10, z=-7>\n", "ok"},
      {"lines of brackets", kInput, "<{([{{}}[<[[[<>{}]]]>[]]\n[(()[<>])]({[<{<<[]>>(\n", "ok"},
      {"points and velocities", kInput, "position=< 9,  1> velocity=< 0,  2>\n", "ok"},
      {"an element's name and more letters", kInput, "<bx>\n<h7>\n<pre2>\n", "ok"},
      {"the proxy's words and a second line", kInput, "no healthy upstream\n1 2\n", "ok"},
      {"the rate limiter's words and more", kInput,
       "Too many requests, please try again later. 1 2\n", "ok"},
      {"a status line, a colon and a second line", kInput, "503 Service Unavailable: 1 2\n3 4\n",
       "ok"},
      {"a status line, a tab and a number", kInput, "503 Service Unavailable\t1\n", "ok"},
      {"a status line with a reason of its own and a colon", kInput, "503 Printer Jam: 1 2\n",
       "ok"},
      // Real short inputs: a line of data each, numbers beside words, prose
      // without a message's words, one word.
      {"look-and-say digits", kInput, "1113122113\n", "ok"},
      {"marbles", kInput, "411 players; last marble is worth 72059 points\n", "ok"},
      {"a boss's stats", kInput, "Hit Points: 109\nDamage: 8\nArmor: 2\n", "ok"},
      {"the code grid's sentence", kInput,
       "To continue, please consult the code grid in the manual.  Enter the code at row 2978, "
       "column 3083.\n",
       "ok"},
      {"game parameters", kInput, "Player 1 starting position: 4\nPlayer 2 starting position: 8\n",
       "ok"},
      {"a cave's depth and target", kInput, "depth: 510\ntarget: 10,10\n", "ok"},
      {"registers and a program", kInput,
       "Register A: 729\nRegister B: 0\nRegister C: 0\n\nProgram: 0,1,5,4,3,0\n", "ok"},
      {"a target area", kInput, "target area: x=20..30, y=-10..-5\n", "ok"},
      {"generators", kInput, "Generator A starts with 703\nGenerator B starts with 516\n", "ok"},
      {"times and distances", kInput, "Time:      7  15   30\nDistance:  9  40  200\n", "ok"},
      {"one word", kInput, "ugkcyxxp\n", "ok"},
      {"a three-digit number in the statuses' range", kInput, "348\n", "ok"},
      {"floors in prose", kInput,
       "The first floor contains a thulium generator, a thulium-compatible microchip, a "
       "plutonium generator, and a strontium generator.\nThe second floor contains a "
       "plutonium-compatible microchip and a strontium-compatible microchip.\nThe third floor "
       "contains a promethium generator, a promethium-compatible microchip, a ruthenium "
       "generator, and a ruthenium-compatible microchip.\nThe fourth floor contains nothing "
       "relevant.\n",
       "ok"},
      {"a grid", kInput, "#.#\n.#.\n", "ok"},
      // Near-misses of the front end's words: a line of data beside them, a
      // number no message holds, more lines than a message has, a NUL.
      {"envoy's words, then a line of data", kInput,
       "upstream connect error or disconnect/reset before headers.\n1 2\n", "ok"},
      {"a refusal, then a line of data", kInput, "Access denied\n1 2 3\n", "ok"},
      {"a word list beside a message", kInput, "internal error\nabc def\n", "ok"},
      {"a number after no code name", kInput, "Bad Gateway 1015\n", "ok"},
      {"a number before no unit", kInput, "Please try again in 30 days\n", "ok"},
      {"below 300", kInput, "299 Not An Error\n", "ok"},
      {"five lines of messages", kInput, Repeat("Service Unavailable\n", 5), "ok"},
      {"a message word past the length of a message", kInput,
       "Service Unavailable " + Repeat("x", 600) + "\n", "ok"},
      {"a NUL in the words", kInput, std::string("internal error\0\n", 16), "ok"},
      {"a JSON object without an error field", kInput, "{\"a\":{\"b\":4},\"c\":-1}\n", "ok"},
      {"a JSON error field as a value", kInput, "{\"a\":\"error\"}\n", "ok"},
      {"a reason further on in a line", kInput, "The Gone Conflict\n", "ok"},
      // Text with a few odd bytes, and text that begins like a magic number.
      {"a Latin-1 letter", kInput, "caf\xe9 1 2\n", "ok"},
      {"lzma's first byte alone", kInput, "][[]\n", "ok"},
      {"lzma's first bytes, then a byte of text", kInput, std::string("]\0x 1 2 3 4 5 6\n", 16),
       "ok"},
      {"x, then UTF-8 text that zlib's bits would allow", kInput, "x\xc3\xa9t\xc3\xa9\n", "ok"},
      {"x and a letter that zlib's check bits refuse, then a Latin-1 byte", kInput,
       "xA caf\xe9 1 2\n", "ok"},
      {"x and a UTF-8 letter whose first byte zlib's header allows", kInput, "x\xda\x80 1 2\n",
       "ok"},
      {"a stored block's header with a wrong complement", kInput,
       "\x01\x08\x00\xf7\xfe"s + Repeat("1 2\n", 8), "ok"},
      {"a stored block longer than the answer", kInput,
       "\x01\x40\x00\xbf\xff"s + Repeat("1 2\n", 8), "ok"},
      // Another year's page of the same day: its links all under that year.
      {"another year's page of the day", kPage, page2015, Busy(kPage, "with a page of 2015")},
      {"another year's page, plain http links", kPage,
       "   --- Day 5: x ---\n\nReferences\n\n   1. http://adventofcode.com/2016/day/5/input\n",
       Busy(kPage, "with a page of 2016")},
      {"another year's page, the first of two years named", kPage,
       "   --- Day 5: x ---\n\n   1. https://adventofcode.com/2019#x\n   2. "
       "https://adventofcode.com/2015/day/5\n",
       Busy(kPage, "with a page of 2019")},
      // A page of numbers alone is no page with chunk sizes.
      {"a page of digits alone", kPage, "12345\n", Busy(kPage, "\"12345\"")},
      {"a page of numbers, a last line 0", kPage, "1 2 3\n4 5 6\n0\n", Busy(kPage, "\"1 2 3\"")},
      {"a first line of sizes and a last 0, nothing between", kPage, "1f 10\n\n0\n",
       Busy(kPage, "\"1f 10\"")},
      {"a first line of sizes, a last word 10", kPage, "1f 10\n\n--- Day 5: x --- 10\n", "ok"},
      {"a first line of sizes, a last word x0", kPage, "1f 10\n\n--- Day 5: x --- x0\n", "ok"},
      // Pages of the year asked for, whatever else they link to.
      {"a page that links to another year's day", kPage,
       "   --- Day 5: Print Queue ---\n\n   As in [1]that year,\n\nReferences\n\n   Visible links\n"
       "   1. https://adventofcode.com/2015/day/19\n   2. https://adventofcode.com/2024/about\n",
       "ok"},
      {"a page that links to the year alone", kPage,
       "   --- Day 5: Print Queue ---\n   1. https://adventofcode.com/2015/day/5\n   2. "
       "https://adventofcode.com/2024\n",
       "ok"},
      {"links to another site's years", kPage,
       "   --- Day 5: Print Queue ---\n   1. https://example.com/2015/day/5\n   2. "
       "https://adventofcode.com.example/2015\n",
       "ok"},
      {"links to the site without a year", kPage,
       "   --- Day 5: Print Queue ---\n   1. https://adventofcode.com/\n   2. "
       "https://adventofcode.com/2015x\n"
       "   3. https://adventofcode.com/auth/login\n",
       "ok"},
      {"a numbered address without its scheme", kPage,
       "   --- Day 5: Print Queue ---\n   1. adventofcode.com/2015/day/5\n", "ok"},
      {"a numbered line that is no link", kPage,
       "   --- Day 5: Print Queue ---\n   1. adventofcode.com/2015/day/5 said\n   "
       "2.https://adventofcode.com/2015\n",
       "ok"},
      {"a rendered puzzle page", kPage, page, "ok"},
      {"a title without indent and without a line break", kPage, "--- Day 5: Print Queue ---",
       "ok"},
      {"a title after tabs and CRs", kPage, "\t\r--- Day 5: x ---\r\n", "ok"},
      {"a first line that quotes a status line, then the title", kPage,
       "500 points\n\n   --- Day 5: Print Queue ---\n", "ok"},
      {"a status line first, then the title", kPage,
       "503 Service Unavailable\n   --- Day 5: Print Queue ---\n", "ok"},
      {"a status line quoted further down", kPage,
       page + "\n   The printer says\n   503 Service Unavailable\n", "ok"},
      {"a page whose first line begins with a number", kPage,
       "2024 puzzles\n\n   --- Day 5: Print Queue ---\n", "ok"},
      {"a page whose first line is a number and a word", kPage,
       "   1f4a puzzles\n\n   --- Day 5: Print Queue ---\n 0\n", "ok"},
  };
  // The comparison is an EXPECT, so a failing row does not hide the ones after it.
  for (const Case& c : cases) {
    // The fixed arguments decide many rows. 2024: a page whose numbered links to the site name
    // other years but not 2024 is refused under the first of them, 2019 where 2019 comes before
    // 2015; one link to 2024 makes it "ok", and so does having no such links. 5: the title has to
    // read "--- Day 5:", so 50, 05 and 6 fail. kNow matters for the row with the unlock text.
    EXPECT_EQ(
        testsupport::StatusText(helpers::CheckSiteAnswer(c.download, c.output, 2024, 5, kNow)),
        c.want)
        << c.name;
  }
}

// Crosses nine reasons with four wordings, 36 answers that must be refused and quoted unchanged,
// and then tries each reason with a line of data, nine answers that must pass.
TEST(CheckSiteAnswerTest, AReasonPhraseIsAFrontEndsWordsInEachForm) {
  // Reasons of each class of status, as front ends send them: alone, after
  // their number, with a detail, in lower case, and before a line of data.
  const char* const reasons[] = {"Multiple Choices",
                                 "Moved Temporarily",
                                 "Permanent Redirect",
                                 "Request Entity Too Large",
                                 "Unavailable For Legal Reasons",
                                 "Too Many Requests",
                                 "Gone",
                                 "Gateway Timeout",
                                 "Network Authentication Required"};
  // Copying each literal into a std::string is what lets the loop body join it with +, which two
  // character pointers would not allow.
  for (const std::string reason : reasons) {
    SCOPED_TRACE(reason);
    // The number need not belong to the reason: "503 Gone" and "599 Too Many Requests: upstream
    // gone" are to be recognised as well. The longest wording, 599 with Network Authentication
    // Required and the detail, has 50 bytes, under the 80 at which a quote is cut, so
    // InQuotes(words) can be compared as it is. The braces form a list of std::string that lives
    // as long as the loop.
    for (const std::string& words : {reason, "503 " + reason, "599 " + reason + ": upstream gone",
                                     platform::AsciiLower(reason)}) {
      // The line feed added to the answer is absent from the expected quote: white space at the
      // end is dropped before the words are quoted.
      EXPECT_EQ(
          testsupport::StatusText(helpers::CheckSiteAnswer(kInput, words + "\n", 2024, 5, kNow)),
          Busy(kInput, InQuotes(words)));
    }
    // "Gone\n3 4\n" has to be stored: the word may belong to a puzzle input, and the numbers
    // beneath it are data. A check that looked at the first line alone would throw such an input
    // away.
    EXPECT_EQ(testsupport::StatusText(
                  helpers::CheckSiteAnswer(kInput, reason + "\n3 4\n", 2024, 5, kNow)),
              "ok");
  }
}

// Three answers are tried for each fragment: the fragment itself, its element name with an x
// added, and the name followed by an equals sign. The last two keep the match narrow, as the name
// has to end where a tag name ends.
TEST(CheckSiteAnswerTest, EachFragmentElementBeginsAFrontEndsPage) {
  // A front end's HTML fragment for each element it can begin with; the same
  // name run on, or followed by other bytes, is data.
  const char* const fragments[] = {"<a href=\"/login\">Found</a>",
                                   "<b>Error</b>",
                                   "<br>Service down",
                                   "<center>nginx</center>",
                                   "<div id=\"error\">Down</div>",
                                   "<em>Busy</em>",
                                   "<font color=\"red\">Error</font>",
                                   "<h1>502 Bad Gateway</h1>",
                                   "<h2>Service Unavailable</h2>",
                                   "<h3>Guru Meditation</h3>",
                                   "<h4>Error</h4>",
                                   "<h5>Error</h5>",
                                   "<h6>Error</h6>",
                                   "<hr><address>Apache</address>",
                                   "<iframe src=\"/challenge\"></iframe>",
                                   "<img src=\"/down.png\">",
                                   "<link rel=\"stylesheet\" href=\"/e.css\">",
                                   "<main>Down</main>",
                                   "<meta http-equiv=\"refresh\" content=\"0;url=/login\">",
                                   "<noscript>Enable JavaScript</noscript>",
                                   "<p>Down for maintenance.</p>",
                                   "<pre>Service Unavailable</pre>",
                                   "<script>location='/login'</script>",
                                   "<span>Error</span>",
                                   "<strong>Error</strong>",
                                   "<style>body{}</style><p>Down</p>",
                                   "<table><tr><td>Error</td></tr></table>",
                                   "<title>Down</title>"};
  for (const std::string fragment : fragments) {
    SCOPED_TRACE(fragment);
    // The name runs from after "<" to the first blank or ">". In <a href="/login"> the blank is at
    // index 2, so substr(1, 1) gives "a"; in <h1> the ">" is at 3, which gives "h1". A self-closed
    // <br/> would give "br/", so a new fragment needs one of those two characters right after the
    // name.
    const std::string name = fragment.substr(1, fragment.find_first_of(" >") - 1);
    // Of these elements, title is the one whose text is quoted. Headings and paragraphs hold words
    // too, but are expected to be reported with the general phrase.
    const std::string title = name == "title" ? "\"Down\"" : "with an HTML page";
    // The added line feed keeps the answer from also looking cut short, so the markup alone
    // decides.
    EXPECT_EQ(
        testsupport::StatusText(helpers::CheckSiteAnswer(kInput, fragment + "\n", 2024, 5, kNow)),
        Busy(kInput, title));
    // Gives <ax>, <h1x> or <titlex>, names that merely start like a known element. A prefix test
    // that ignored the next byte would refuse them.
    EXPECT_EQ(testsupport::StatusText(
                  helpers::CheckSiteAnswer(kInput, "<" + name + "x>\n1 2\n", 2024, 5, kNow)),
              "ok");
    // Puzzle inputs can hold records such as <x=-1, y=0, z=2>. With an element's name in place of
    // the letter, as in <a=1, 2> or <b=1, 2>, they must still be stored: the equals sign right
    // after the name tells them from a tag.
    EXPECT_EQ(testsupport::StatusText(
                  helpers::CheckSiteAnswer(kInput, "<" + name + "=1, 2>\n", 2024, 5, kNow)),
              "ok");
  }
}

// The rows sit on the edges of the seasons: 25 and 26 for 2024, 12 and 13 for 2025, and day 1 of
// 2015. The answer is the same "404 Not Found" each time, so the explanation comes from the year
// and day passed in. As kNow lies in December 2024, the rows for 2025 and 2031 show that a puzzle
// day still to come gets the short form.
TEST(CheckSiteAnswerTest, ADayWithoutAPuzzleSaysWhatTheDaysAre) {
  // The site's "404 Not Found" for a day December's puzzles do not have, or a
  // year before them, says which they are; a puzzle day of a year without
  // puzzles yet is named as it is.
  const struct {
    // In the row for year 24 the day would fit, so the message corrects the year and says nothing
    // of the days.
    int64_t year, day;
    // The hint leads with the rule for the asked year and puts the other in parentheses: 1 to 12
    // comes first for 2026, 1 to 25 for 2024.
    std::string want;
  } cases[] = {
      {2026, 30,
       "the site has no puzzle for 2026 day 30: puzzles are days 1 to 12 of December (1 to 25 "
       "before 2025); give the day with -d"},
      {2025, 13,
       "the site has no puzzle for 2025 day 13: puzzles are days 1 to 12 of December (1 to 25 "
       "before 2025); give the day with -d"},
      {2024, 26,
       "the site has no puzzle for 2024 day 26: puzzles are days 1 to 25 of December (1 to 12 "
       "since 2025); give the day with -d"},
      {24, 5,
       "the site has no puzzle for 24 day 5: its puzzles began in 2015; give the year in full with "
       "-y"},
      {2031, 12, "the site has no puzzle for 2031 day 12"},
      {2025, 12, "the site has no puzzle for 2025 day 12"},
      {2015, 1, "the site has no puzzle for 2015 day 1"},
      {2024, 25, "the site has no puzzle for 2024 day 25"},
  };
  for (const auto& c : cases) {
    // These rows have no name field, so year and day identify the one that failed.
    SCOPED_TRACE(std::to_string(c.year) + " day " + std::to_string(c.day));
    // The wording has neither "input" nor "page" in it, so one expected text serves both
    // downloads.
    for (Download download : {kInput, kPage}) {
      EXPECT_EQ(testsupport::StatusText(
                    helpers::CheckSiteAnswer(download, "404 Not Found\n", c.year, c.day, kNow)),
                c.want);
    }
  }
}

TEST(CheckSiteAnswerTest, ThePagesTitleNamesTheAskedDay) {
  // The day in the title is the one asked for, without a leading zero.
  const std::string page = "   --- Day 12: Garden Groups ---\n";
  // The page carries no links that could contradict the year, so the title alone decides.
  EXPECT_EQ(testsupport::StatusText(helpers::CheckSiteAnswer(kPage, page, 2024, 12, kNow)), "ok");
  // "Day 12" begins with "Day 1", so a search for the bare number would accept this page; the
  // colon after the number is what rules it out. The refusal quotes the line without its indent.
  EXPECT_EQ(testsupport::StatusText(helpers::CheckSiteAnswer(kPage, page, 2024, 1, kNow)),
            Busy(kPage, "\"--- Day 12: Garden Groups ---\""));
  // The counterpart: day 1 is accepted when the title really says so. Neither the punctuation in
  // the puzzle's name nor the missing indent may disturb the match.
  EXPECT_EQ(testsupport::StatusText(
                helpers::CheckSiteAnswer(kPage, "--- Day 1: Trebuchet?! ---\n", 2023, 1, kNow)),
            "ok");
}

// Puts one and the same answer through four states of the environment. The message has to change
// from row to row within one process, so the variable must be read anew for each check; a value
// kept from the first call would fail the later rows.
TEST(CheckSiteAnswerTest, TheLoginCureDependsOnElinksConfdir) {
  // Without the variable ELinks reads another directory than the cookie's:
  // setting it comes first. An empty value is no setting either.
  const std::string login =
      "Puzzle inputs differ by user.  Please log in to get your puzzle input.\n";
  const struct {
    // nullptr and "" are different states: a variable that is absent and one that is present
    // without text. getenv returns a null pointer for the first and an empty string for the
    // second, so a test for null alone would miss the second row.
    const char* value;  // nullptr: unset
    // The last two rows name different directories and expect one message: what counts is that
    // there is a value, not which path it holds.
    std::string want;
  } cases[] = {
      {nullptr, kLoginNoConfdir},
      {"", kLoginNoConfdir},
      {"/home/u/.config/elinks", kLogin},
      {"/home/u/.elinks", kLogin},
  };
  // Each row puts the variable into its own state first, so whatever the table test or the
  // environment left there has no effect.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    if (c.value == nullptr) {
      ASSERT_EQ(unsetenv("ELINKS_CONFDIR"), 0);
    } else {
      // The 1 asks setenv to overwrite. The third row finds the empty value of the second still
      // set; with 0 it would stay, and the message would be the one for a missing setting.
      ASSERT_EQ(setenv("ELINKS_CONFDIR", c.value, 1), 0);
    }
    for (Download download : {kInput, kPage}) {
      EXPECT_EQ(testsupport::StatusText(helpers::CheckSiteAnswer(download, login, 2024, 5, kNow)),
                c.want);
    }
  }
  // Leaves the variable unset for tests that run later in this process, instead of the last row's
  // directory. A value that was there before the test is not restored. The table test sets its own
  // value, so the two can run in either order.
  ASSERT_EQ(unsetenv("ELINKS_CONFDIR"), 0);
}

// The answer stays the same throughout, so the outcome comes from year, day and now. A puzzle day
// can be near, far off with a past year offered, or already past by this computer's clock. A day
// outside its season, or a year before the first, gets the "no puzzle" text, although the site
// spoke of an unlock.
TEST(CheckSiteAnswerTest, TheUnlockMomentAndWhenToNameAPastYear) {
  // The site's words, as -source gives them.
  const std::string locked =
      "Please don't repeatedly request this endpoint before it unlocks! The calendar countdown is "
      "synchronized with the server time; the link will be enabled on the calendar the instant "
      "this puzzle becomes available.\n";
  // Ends without the year, which the rows add: "2026" or "2027", depending on now and not on the
  // year asked for, as 9999 day 1 is also expected to offer 2026.
  const std::string hint = "; for a past year's puzzle, give its year, such as -y ";
  // The moment of 2027 day 1, and of 2027 day 12, in words.
  const std::string day1 =
      "the site refused: 2027 day 1 is not unlocked yet: it unlocks on 1 December 2027 at midnight "
      "US Eastern time (05:00 UTC)";
  // The hour is the same in each dated message: in December US Eastern time is standard time, five
  // hours behind UTC, so midnight there is 05:00 UTC.
  const std::string day12 =
      "the site refused: 2027 day 12 is not unlocked yet: it unlocks on 12 December 2027 at "
      "midnight US Eastern time (05:00 UTC)";
  // Begins with the colon so that it can follow "the site has no puzzle for 2027 day 13". It holds
  // the rule for 2025 and later; the rows for 2024 and 2015 spell out theirs, with the two ranges
  // swapped.
  const std::string twelve =
      ": puzzles are days 1 to 12 of December (1 to 25 before 2025); give the day with -d";
  // Two limits are tried to the second. Day 1 of 2027 unlocks on 1 December at 05:00 UTC; 31
  // October at 05:00 is exactly 31 days earlier and gets no hint, while one second before that
  // does. Day 12 unlocks on 12 December at 05:00: up to 06:00:00 the ordinary refusal stands, and
  // from 06:00:01 the message asks for a check of the clock.
  const struct {
    const char* name;
    // 64 bits hold the row int64_t{1} << 40, which must come out as 1099511627776. Cut to 32 bits
    // it would be 0, and the answer would be the one for a year before 2015. Days of 0 and below
    // are ordinary arguments as well: they are answered with the rule for the days.
    int64_t year, day;
    // Passed in rather than read from the system, so the results do not depend on the day of the
    // run. It stays in near years even for the row of year 9999: a clock that counts nanoseconds
    // in 64 bits from 1970, as libstdc++'s does, ends in 2262, so a Clock::time_point there cannot
    // hold that unlock.
    Clock::time_point now;
    std::string want;
  } cases[] = {
      {"new year's day: eleven months away", 2027, 1, At(2027, 1, 1, 12), day1 + hint + "2026"},
      {"31 days and a second away", 2027, 1, At(2027, 10, 31, 4, 59, 59), day1 + hint + "2026"},
      {"31 days away: this season", 2027, 1, At(2027, 10, 31, 5), day1},
      {"the evening before", 2027, 1, At(2027, 12, 1, 4, 59, 59), day1},
      {"day 12 on the first night", 2027, 12, At(2027, 12, 1, 5), day12},
      {"the site's clock behind ours", 2027, 12, At(2027, 12, 12, 5, 0, 1), day12},
      {"the site's clock an hour behind ours", 2027, 12, At(2027, 12, 12, 6), day12},
      // A moment longer past: the clock is wrong, here or there.
      {"an hour and a second past", 2027, 12, At(2027, 12, 12, 6, 0, 1),
       "the site refused: 2027 day 12 is not unlocked yet, though by this computer's clock it "
       "unlocked on 12 December 2027 at midnight US Eastern time (05:00 UTC): check the clock "
       "(date -u), then try again"},
      {"a past season's day", 2024, 6, At(2027, 1, 3),
       "the site refused: 2024 day 6 is not unlocked yet, though by this computer's clock it "
       "unlocked on 6 December 2024 at midnight US Eastern time (05:00 UTC): check the clock "
       "(date -u), then try again"},
      {"the last day of a 25-day season", 2024, 25, At(2024, 12, 20),
       "the site refused: 2024 day 25 is not unlocked yet: it unlocks on 25 December 2024 at "
       "midnight US Eastern time (05:00 UTC)"},
      // The past year offered is the latest whose first day is out in New York.
      {"next year's, a second before this year's first unlock", 2028, 1, At(2027, 12, 1, 4, 59, 59),
       "the site refused: 2028 day 1 is not unlocked yet: it unlocks on 1 December 2028 at "
       "midnight US Eastern time (05:00 UTC)" +
           hint + "2026"},
      {"next year's, once this year's first is out", 2028, 1, At(2027, 12, 1, 5),
       "the site refused: 2028 day 1 is not unlocked yet: it unlocks on 1 December 2028 at "
       "midnight US Eastern time (05:00 UTC)" +
           hint + "2027"},
      {"next year's, on new year's eve in New York", 2028, 1, At(2028, 1, 1, 4, 59, 59),
       "the site refused: 2028 day 1 is not unlocked yet: it unlocks on 1 December 2028 at "
       "midnight US Eastern time (05:00 UTC)" +
           hint + "2027"},
      // A day that is not one of the year's puzzle days: what the days are.
      {"day 13 since 2025", 2027, 13, At(2027, 12, 1),
       "the site has no puzzle for 2027 day 13" + twelve},
      {"day 25 since 2025", 2027, 25, At(2027, 12, 1),
       "the site has no puzzle for 2027 day 25" + twelve},
      {"the last day December has", 2027, 31, At(2027, 12, 30),
       "the site has no puzzle for 2027 day 31" + twelve},
      {"day 0", 2027, 0, At(2027, 1, 1), "the site has no puzzle for 2027 day 0" + twelve},
      {"day 32", 2027, 32, At(2027, 1, 1), "the site has no puzzle for 2027 day 32" + twelve},
      {"a negative day", 2027, -1, At(2027, 1, 1),
       "the site has no puzzle for 2027 day -1" + twelve},
      {"day 26 of a 25-day season", 2024, 26, At(2024, 12, 1),
       "the site has no puzzle for 2024 day 26: puzzles are days 1 to 25 of December (1 to 12 "
       "since 2025); give the day with -d"},
      {"day 0 of the first season", 2015, 0, At(2024, 12, 1),
       "the site has no puzzle for 2015 day 0: puzzles are days 1 to 25 of December (1 to 12 "
       "since 2025); give the day with -d"},
      {"the year before the first season", 2014, 1, At(2027, 1, 1),
       "the site has no puzzle for 2014 day 1: its puzzles began in 2015; give the year in full "
       "with -y"},
      {"year 0", 0, 1, At(2027, 1, 1),
       "the site has no puzzle for 0 day 1: its puzzles began in 2015; give the year in full with "
       "-y"},
      // No date of December to name: the rule alone.
      {"a five-digit year", 10000, 1, At(2027, 1, 1),
       "the site refused: 10000 day 1 is not unlocked yet (puzzles unlock at midnight US Eastern "
       "time)"},
      {"a year beyond 32 bits", int64_t{1} << 40, 1, At(2027, 1, 1),
       "the site refused: 1099511627776 day 1 is not unlocked yet (puzzles unlock at midnight US "
       "Eastern time)"},
      {"the last four-digit year", 9999, 1, At(2027, 1, 1),
       "the site refused: 9999 day 1 is not unlocked yet: it unlocks on 1 December 9999 at "
       "midnight "
       "US Eastern time (05:00 UTC)" +
           hint + "2026"},
  };
  for (const auto& c : cases) {
    // These refusals concern the day and not what was asked for, so input and page must give the
    // same text.
    for (Download download : {kInput, kPage}) {
      EXPECT_EQ(
          testsupport::StatusText(helpers::CheckSiteAnswer(download, locked, c.year, c.day, c.now)),
          c.want)
          << c.name;
    }
  }
}

}  // namespace
