/*
 * Pins down what a user sees of an ELinks download: the limits and the messages that state them,
 * the exact arguments in their order, the same command as shell text, and the message made from a
 * failed run. Expected values are written out in full, so a constant cannot drift from the words
 * that describe it unnoticed. ELinks itself is not started; the helpers are called with fixed
 * strings.
 */
#include "helpers/elinks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/status_text.h"

namespace {

using helpers::Download;

TEST(ElinksTest, TheTimeLimitIsTheTwoMinutesItsMessageNames) {
  // The cast to seconds keeps the check independent of the unit in which kSiteTimeLimit is
  // declared.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(helpers::kSiteTimeLimit).count(), 120);
  EXPECT_EQ(helpers::kSiteTimedOut,
            "the site did not finish answering within two minutes (try again later)");
}

TEST(ElinksTest, TheBoundIsTheSizeItsMessageNames) {
  EXPECT_EQ(helpers::kAnswerBound, 64u * 1024 * 1024);
  EXPECT_NE(helpers::kAnswerTooLong.find("passed 64 MiB"), std::string::npos);
}

TEST(ElinksTest, TheCommandLineForEachDownload) {
  // Checked certificates, no local file, English words and UTF-8 whatever the
  // locale; the download's own option and address last.
  const std::vector<std::string> common{"-anonymous",    "1",
                                        "-eval",         "set connection.ssl.cert_verify = 1",
                                        "-eval",         "set ui.language = \"English\"",
                                        "-dump-charset", "UTF-8"};
  // Both lists begin as copies of common, so the two downloads may differ in their last two
  // arguments alone.
  std::vector<std::string> input = common, page = common;
  input.insert(input.end(), {"-source", "https://x/2024/day/5/input"});
  page.insert(page.end(), {"-dump", "https://x/2024/day/5"});
  EXPECT_EQ(helpers::ElinksArguments(Download::kInput, "https://x/2024/day/5/input"), input);
  EXPECT_EQ(helpers::ElinksArguments(Download::kPage, "https://x/2024/day/5"), page);
  // As a user pastes it into a shell.
  EXPECT_EQ(helpers::ElinksCommandLine(Download::kPage, "https://x/2024/day/5"),
            "elinks -anonymous 1 -eval 'set connection.ssl.cert_verify = 1' -eval 'set "
            "ui.language = \"English\"' -dump-charset UTF-8 -dump https://x/2024/day/5");
}

TEST(ElinksFailureTest, NamesALocalFileThatElinksRefused) {
  const std::string refused = "ELinks: Local file access is not allowed in anonymous mode";
  const struct {
    Download download;
    std::string errors;
    std::string want;
  } cases[] = {
      {Download::kInput, refused + "\n",
       "the site sent ELinks to a local file instead of the puzzle input (ELinks refused to read "
       "it: nothing was stored)"},
      {Download::kPage, "ELinks: other\n" + refused,
       "the site sent ELinks to a local file instead of the puzzle page (ELinks refused to read "
       "it: nothing was stored)"},
      {Download::kInput, "", "exit status 1"},
      {Download::kInput, "ELinks: SSL error\n", "exit status 1"},
      {Download::kInput, refused + " (and more)\n", "exit status 1"},
      {Download::kInput, "x" + refused + "\n", "exit status 1"},
  };
  // The refusal counts only as a whole line, first or last, with or without its line feed. A
  // character before it or words after it leave the error passed in, "exit status 1", as the
  // message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errors);
    EXPECT_EQ(testsupport::StatusText(
                  helpers::ElinksFailure(c.download, c.errors, platform::Error("exit status 1"))),
              c.want);
  }
}

}  // namespace
