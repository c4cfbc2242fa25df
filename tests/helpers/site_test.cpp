// The whole check of what the site answered: the known refusals, the pages of
// the site's front end in both shapes, and the near-misses that are material.
#include "helpers/site.h"

#include <string>

#include <gtest/gtest.h>

#include "support/status_text.h"

namespace {

using helpers::Download;

constexpr Download kInput = Download::kInput;
constexpr Download kPage = Download::kPage;

// The message of a front-end page; what is the quoted text or "with an HTML page".
std::string Busy(Download download, const std::string& what) {
  return "the site answered " + what + " instead of the puzzle " +
         (download == kInput ? "input" : "page") +
         " (it may be busy or down: try again in a few minutes)";
}

const std::string kLogin =
    "the site refused: not logged in (log in with ELinks: elinks https://adventofcode.com/auth/login)";
const std::string kLocked =
    "the site refused: 2024 day 5 is not unlocked yet (puzzles unlock at midnight US Eastern time)";
const std::string kNoPuzzle = "the site has no puzzle for 2024 day 5";

const std::string kNginx502 =
    "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
    "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Case {
  const char* name;
  Download download;
  std::string output;
  std::string want;  // "ok", or the message
};

TEST(CheckSiteAnswerTest, EveryShapeAndNearMiss) {
  const Case cases[] = {
      // The known refusals, for both downloads, however the white space runs.
      {"login text", kInput,
       "Puzzle inputs differ by user.  Please log in to get your puzzle input.\n", kLogin},
      {"login text, CR LF and tabs", kPage,
       "\r\n\tPuzzle inputs differ\tby user.\r\nPlease log in to get your puzzle input.\r\n", kLogin},
      {"unlock text, rendered", kPage,
       "   Please don't repeatedly request this endpoint before it unlocks! The\n"
       "   calendar countdown is synchronized with the server time; the link will\n"
       "   be enabled on the calendar the instant this puzzle becomes available.\n",
       kLocked},
      {"no puzzle, input", kInput, "404 Not Found\n", kNoPuzzle},
      {"no puzzle, page, blank lines first", kPage, "\n \n   404 Not Found\n", kNoPuzzle},

      // getinput: an HTML document, named by its title.
      {"nginx 502", kInput, kNginx502, Busy(kInput, "\"502 Bad Gateway\"")},
      {"doctype, upper case, white space first", kInput,
       "\r\n\t <!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<HTML><HEAD>\n"
       "<TITLE>503 Service\r\n   Temporarily\tUnavailable</TITLE>\n</HEAD></HTML>",
       Busy(kInput, "\"503 Service Temporarily Unavailable\"")},
      {"a login page after a redirect", kInput,
       "<!DOCTYPE html>\n<html lang=\"en-us\">\n<head>\n<meta charset=\"utf-8\"/>\n"
       "<title>Log In - Advent of Code 2024</title>\n</head><body><p>Log in with GitHub</p></body></html>\n",
       Busy(kInput, "\"Log In - Advent of Code 2024\"")},
      {"a title tag with attributes, after a look-alike", kInput,
       "<html><titles>no</titles><title lang=\"en\">  429 Too Many Requests  </title></html>",
       Busy(kInput, "\"429 Too Many Requests\"")},
      {"control characters and invalid bytes are escaped", kInput,
       "<html><title>\x1b]0;owned\a\xff\xfe 500</title></html>",
       Busy(kInput, "\"\\x1b]0;owned\\a\\xff\\xfe 500\"")},
      {"a long title is cut", kInput, "<html><title>" + std::string(200, 'x') + "</title>",
       Busy(kInput, "\"" + std::string(80, 'x') + "...\"")},
      {"a long title is cut between characters", kInput,
       "<html><title>a" + Repeat("\xc3\xa9", 50) + "</title>",
       Busy(kInput, "\"a" + Repeat("\xc3\xa9", 39) + "...\"")},
      {"no title", kInput, "<html><body><h1>500 Internal Server Error</h1></body></html>",
       Busy(kInput, "with an HTML page")},
      {"an empty title", kInput, "<!doctype html><title> \n </title>", Busy(kInput, "with an HTML page")},
      {"a title beyond the first few KiB", kInput,
       "<html>" + std::string(5000, ' ') + "<title>late</title></html>", Busy(kInput, "with an HTML page")},
      {"a title cut off by the window", kInput,
       "<html>" + std::string(4080, ' ') + "<title>502 Bad Gateway</title>",
       Busy(kInput, "with an HTML page")},

      // getinput: one plain-text status line, white space aside.
      {"plain 503", kInput, "503 Service Unavailable", Busy(kInput, "\"503 Service Unavailable\"")},
      {"plain 429, blank lines and CR LF", kInput, "\r\n\r\n  429 Too Many Requests \r\n",
       Busy(kInput, "\"429 Too Many Requests\"")},
      {"plain, tab after the digits", kInput, "500\tInternal Server Error\n",
       Busy(kInput, "\"500\\tInternal Server Error\"")},
      {"plain, hyphens and apostrophes", kInput, "599 Don't-Know  Why\n",
       Busy(kInput, "\"599 Don't-Know  Why\"")},
      {"plain, 404 with a word cut short", kInput, "404 Not Foun", Busy(kInput, "\"404 Not Foun\"")},
      {"plain, the lowest error status", kInput, "400 Bad Request\n", Busy(kInput, "\"400 Bad Request\"")},
      {"rendered, the lowest error status", kPage, "\n   400 Bad Request\n", Busy(kPage, "\"400 Bad Request\"")},

      // getproblem: the first line that is not blank.
      {"rendered nginx 500", kPage,
       "                           500 Internal Server Error\n\n   ______________________________\n\n"
       "                                     nginx\n",
       Busy(kPage, "\"500 Internal Server Error\"")},
      {"rendered 502, blank lines with tabs and CRs first", kPage,
       " \t\r\n\r\n\t502 Bad Gateway\r\n\r\n   cloudflare\r\n", Busy(kPage, "\"502 Bad Gateway\"")},
      {"rendered 503, no line feed", kPage, "503 Service Temporarily Unavailable",
       Busy(kPage, "\"503 Service Temporarily Unavailable\"")},

      // Near-misses: material, stored as it is.
      {"angle-bracket records", kInput, "<x=-1, y=0, z=2>\n<x=2, y=-10, z=-7>\n<x=4, y=-8, z=8>\n", "ok"},
      {"a tag further on", kInput, "move 1 from 2 to 1\n<html><title>502 Bad Gateway</title>\n", "ok"},
      {"a tag that is not html", kInput, "<htm>\n<body>", "ok"},
      {"a status line and more", kInput, "503 Service Unavailable\nbut here is your input\n", "ok"},
      {"a status line among other text", kInput, "Error: 503 Service Unavailable", "ok"},
      {"a first line that begins with a number", kInput, "2024 puzzles\n", "ok"},
      {"below 400", kInput, "399 Not An Error", "ok"},
      {"above 599", kInput, "600 Beyond", "ok"},
      {"two blanks after the digits", kInput, "503  Service Unavailable", "ok"},
      {"no blank after the digits", kInput, "503Service Unavailable", "ok"},
      {"a full stop in the reason", kInput, "503 Service Unavailable.", "ok"},
      {"no letter in the reason", kInput, "503 -'-", "ok"},
      {"a digit in the reason", kInput, "503 Service 2", "ok"},
      {"form feed between the parts", kInput, "503\fService Unavailable", "ok"},
      {"only digits", kInput, "503", "ok"},
      {"the refusal's words in a longer text", kInput, "404 Not Found\nbut here is your input\n", "ok"},
      {"empty input", kInput, "", "ok"},
      {"white space only", kInput, " \n\t\r", "ok"},
      {"a rendered puzzle page", kPage,
       "   [1]Advent of Code\n\n                          --- Day 5: Print Queue ---\n\n"
       "   The printer only says 502 Bad Gateway.\n",
       "ok"},
      {"a status line quoted further down", kPage, "\n   Intro\n   503 Service Unavailable\n", "ok"},
      {"a page whose first line begins with a number", kPage, "2024 puzzles\n\n   Day 1\n", "ok"},
      {"an HTML document is no shape of the page", kPage,
       "<html><head><title>502 Bad Gateway</title></head></html>", "ok"},
      {"empty page", kPage, "", "ok"},
      {"blank lines only", kPage, "\n \t\r\n\n", "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testsupport::StatusText(helpers::CheckSiteAnswer(c.download, c.output, 2024, 5)), c.want)
        << c.name;
  }
}

}  // namespace
