#include "cmd/session_cookie.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/site.h"
#include "support/temp_dir.h"

namespace {

using cmd::FindSessionCookie;
using cmd::SessionCookieMatcher;
using testsupport::TempDir;
using testsupport::WriteFile;

constexpr std::string_view kHost = "adventofcode.com";

// As the real ELinks 0.13.2 of Debian 12 saves it.
const std::string kElinksLine =
    "session\t53616c7465645f5f\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0";

std::optional<std::string> MatchWhole(const std::string& text) {
  SessionCookieMatcher m(kHost);
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      m.Piece(std::string_view(text).substr(start), true);
      return m.token();
    }
    m.Piece(std::string_view(text).substr(start, nl - start), true);
    start = nl + 1;
  }
}

struct LineCase {
  const char* name;
  std::string text;
  std::optional<std::string> want;
};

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

TEST(SessionCookieMatcher, Lines) {
  for (const auto& c : LineCases()) EXPECT_EQ(MatchWhole(c.text), c.want) << c.name;
}

// Every way to cut each line into up to three pieces gives the whole line's result.
TEST(SessionCookieMatcher, AnyPieces) {
  for (const auto& c : LineCases()) {
    const std::string& text = c.text;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      for (std::size_t j = i; j <= text.size(); ++j) {
        SessionCookieMatcher m(kHost);
        // Feed text with cuts at i and j, ending lines at every line feed.
        std::size_t pos = 0;
        const std::size_t cuts[] = {i, j, text.size()};
        for (std::size_t cut : cuts) {
          while (pos < cut) {
            const std::size_t nl = text.find('\n', pos);
            if (nl != std::string::npos && nl < cut) {
              m.Piece(std::string_view(text).substr(pos, nl - pos), true);
              pos = nl + 1;
            } else {
              m.Piece(std::string_view(text).substr(pos, cut - pos), false);
              pos = cut;
            }
          }
        }
        m.Piece({}, true);
        ASSERT_EQ(m.token(), c.want) << c.name << " cut at " << i << ", " << j;
      }
    }
  }
}

TEST(FindSessionCookie, FilesInOrderForEveryChunkSize) {
  TempDir dir;
  const std::string line_a = "session\tfrom-a\tadventofcode.com\t/\td\t1\t0\t0\r\n";
  const std::string line_b =
      "x\ty\n" + std::string("session\tfrom-b\tadventofcode.com\t/\td\t1\t0\t0");
  WriteFile(dir / "a", "# ELinks cookies\n" + line_a + "other\tline\n");
  WriteFile(dir / "b", line_b);
  WriteFile(dir / "none", "session\tz\texample.org\t/\td\t1\t0\t0\n");
  testsupport::MakeDirs(dir / "d");
  for (std::size_t chunk = 1; chunk <= line_a.size() + 20; ++chunk) {
    EXPECT_EQ(FindSessionCookie({dir / "a", dir / "b", dir / "none", dir / "d", dir / "missing"},
                                helpers::kSiteHost, chunk),
              "from-b")
        << chunk;
    EXPECT_EQ(FindSessionCookie({dir / "b", dir / "a"}, helpers::kSiteHost, chunk), "from-a")
        << chunk;
  }
  EXPECT_EQ(FindSessionCookie({dir / "none", dir / "missing"}, helpers::kSiteHost), std::nullopt);
  EXPECT_EQ(FindSessionCookie({}, helpers::kSiteHost), std::nullopt);
}

}  // namespace
