#include "cmd/session_cookie.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "helpers/site.h"
#include "support/temp_dir.h"

namespace {

using cmd::FindSessionCookie;
using testsupport::TempDir;
using testsupport::WriteFile;

constexpr std::string_view kHost = "adventofcode.com";

// As the real ELinks 0.13.2 of Debian 12 saves it.
const std::string kElinksLine =
    "session\t53616c7465645f5f\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0";

// The token of a cookie file holding text, as the search finds it.
std::optional<std::string> Search(const std::string& text) {
  TempDir dir;
  WriteFile(dir / "cookies", text);
  return FindSessionCookie({dir / "cookies"}, kHost);
}

struct LineCase {
  const char* name;
  std::string text;
  // An empty string and nullopt are different results: a matching line with an empty second field
  // gives "", and no match gives nullopt.
  std::optional<std::string> want;
};

// A line counts when it splits into exactly eight fields, the first is session and the third
// equals the host byte for byte; the second is the result. In the nine-field case the tab after
// the last 0 opens an empty ninth field, so the line is refused. In the leak case the first line
// has eleven fields and the second only seven, the first of them empty, so neither may match even
// when read one after the other.
std::vector<LineCase> LineCases() {
  return {
      {"real ELinks line", kElinksLine, "53616c7465645f5f"},
      {"real ELinks line with its line feed", kElinksLine + "\n", "53616c7465645f5f"},
      {"CRLF keeps the carriage return in field eight",
       "session\tv\tadventofcode.com\t/\td\t1\t0\t0\r\n", "v"},
      {"seven fields", "session\tv\tadventofcode.com\t/\td\t1\t0", std::nullopt},
      {"nine fields", "session\tv\tadventofcode.com\t/\td\t1\t0\t0\t", std::nullopt},
      {"eight empty fields after the first three", "session\tv\tadventofcode.com\t\t\t\t\t", "v"},
      {"name in another case", "Session\tv\tadventofcode.com\t/\td\t1\t0\t0", std::nullopt},
      {"name with a space", "session \tv\tadventofcode.com\t/\td\t1\t0\t0", std::nullopt},
      {"name with a leading space", " session\tv\tadventofcode.com\t/\td\t1\t0\t0", std::nullopt},
      {"name prefix", "sessio\tv\tadventofcode.com\t/\td\t1\t0\t0", std::nullopt},
      {"name longer", "sessions\tv\tadventofcode.com\t/\td\t1\t0\t0", std::nullopt},
      {"host with a leading dot", "session\tv\t.adventofcode.com\t/\td\t1\t0\t0", std::nullopt},
      {"host in another case", "session\tv\tAdventOfCode.com\t/\td\t1\t0\t0", std::nullopt},
      {"host with a suffix", "session\tv\tadventofcode.com.\t/\td\t1\t0\t0", std::nullopt},
      {"host prefix", "session\tv\tadventofcode.co\t/\td\t1\t0\t0", std::nullopt},
      {"host in field five only", "session\tv\texample.com\t/\tadventofcode.com\t1\t0\t0",
       std::nullopt},
      {"value kept unchanged", "session\t  a b \tadventofcode.com\t/\td\t1\t0\t0", "  a b "},
      {"empty value matches", "session\t\tadventofcode.com\t/\td\t1\t0\t0", ""},
      {"two matches, the later wins",
       "session\tfirst\tadventofcode.com\t/\td\t1\t0\t0\nother\tx\ty\n"
       "session\tsecond\tadventofcode.com\t/\td\t1\t0\t0\n",
       "second"},
      {"a later empty value wins",
       "session\tfirst\tadventofcode.com\t/\td\t1\t0\t0\nsession\t\tadventofcode.com\t/"
       "\td\t1\t0\t0",
       ""},
      {"a later non-matching line changes nothing",
       "session\tfirst\tadventofcode.com\t/\td\t1\t0\t0\nsession\tsecond\tadventofcode.com\t/"
       "\td\t1\t0",
       "first"},
      {"state does not leak from a long rejected line",
       std::string("session\tv\tadventofcode.com\t/\td\t1\t0\t0\t\t\t\n") +
           "\tadventofcode.com\t/\td\t1\t0\t0",
       std::nullopt},
      {"empty text", "", std::nullopt},
      {"only line feeds", "\n\n\n", std::nullopt},
  };
}

TEST(SessionCookieTest, Lines) {
  for (const auto& c : LineCases()) EXPECT_EQ(Search(c.text), c.want) << c.name;
}

TEST(SessionCookieTest, OneLine) {
  EXPECT_EQ(cmd::SessionToken(kElinksLine, kHost), "53616c7465645f5f");
  EXPECT_EQ(cmd::SessionToken(kElinksLine, "example.com"), std::nullopt);
  EXPECT_EQ(cmd::SessionToken("", kHost), std::nullopt);
}

TEST(FindSessionCookie, FilesInOrder) {
  TempDir dir;
  const std::string line_a = "session\tfrom-a\tadventofcode.com\t/\td\t1\t0\t0\r\n";
  // The match is the last line of its file and has no line feed, and a three-field line precedes
  // it.
  const std::string line_b =
      "x\ty\n" + std::string("session\tfrom-b\tadventofcode.com\t/\td\t1\t0\t0");
  WriteFile(dir / "a", "# ELinks cookies\n" + line_a + "other\tline\n");
  WriteFile(dir / "b", line_b);
  WriteFile(dir / "none", "session\tz\texample.org\t/\td\t1\t0\t0\n");
  testsupport::MakeDirs(dir / "d");
  // Both a and b hold a match and the later file in the list wins; the file without a match, the
  // directory and the missing path after it neither fail nor clear the result.
  EXPECT_EQ(FindSessionCookie({dir / "a", dir / "b", dir / "none", dir / "d", dir / "missing"},
                              helpers::kSiteHost),
            "from-b");
  // With the two files swapped the other token wins, so list order decides and not the file name.
  EXPECT_EQ(FindSessionCookie({dir / "b", dir / "a"}, helpers::kSiteHost), "from-a");
  EXPECT_EQ(FindSessionCookie({dir / "none", dir / "missing"}, helpers::kSiteHost), std::nullopt);
  EXPECT_EQ(FindSessionCookie({}, helpers::kSiteHost), std::nullopt);
}

}  // namespace
