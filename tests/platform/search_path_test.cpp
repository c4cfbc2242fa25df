/*
 * Checks how LookPath picks a program from a colon-separated list of directories. The fixture
 * makes one directory for each kind of entry the search can meet under the name elinks, and the
 * tests join these into path lists and compare the path found or the exact error text. Names with
 * a slash bypass the list, and names with odd characters must come out quoted in the error.
 */
#include "platform/search_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/status_text.h"
#include "support/temp_dir.h"

namespace {

using testsupport::MakeDirs;
using testsupport::TempDir;
using testsupport::WriteFile;

// A path to dir that is relative to the working directory, made with "..".
std::string RelativeTo(const std::string& dir) {
  char buf[4096];
  std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
  std::string up;
  // One "../" for each slash climbs to the root: from /a/b the result for /tmp/x is "../../tmp/x".
  // From "/" itself there is one step too many, which is harmless because ".." at the root stays
  // there. dir must be absolute, as its first character is dropped.
  for (char c : cwd) {
    if (c == '/') up += "../";
  }
  return up + dir.substr(1);
}

class LookPathTest : public ::testing::Test {
 protected:
  // Runs before each test, on a fresh temporary directory. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    MakeDirs(tmp_ / "empty");
    MakeDirs(tmp_ / "good");
    WriteFile(tmp_ / "good/elinks", "#!/bin/sh\n", 0755);
    MakeDirs(tmp_ / "plain");
    // The same content as in good but without any execute bit, so only the mode sets the two
    // apart.
    WriteFile(tmp_ / "plain/elinks", "#!/bin/sh\n", 0644);
    MakeDirs(tmp_ / "dir/elinks");
    MakeDirs(tmp_ / "link");
    ASSERT_EQ(symlink((tmp_ / "good/elinks").c_str(), (tmp_ / "link/elinks").c_str()), 0);
    MakeDirs(tmp_ / "dangling");
    // Nothing ever creates "none", so this link has no target.
    ASSERT_EQ(symlink((tmp_ / "none").c_str(), (tmp_ / "dangling/elinks").c_str()), 0);
  }
  std::string D(const std::string& name) { return tmp_ / name; }

  TempDir tmp_;
};

TEST_F(LookPathTest, FirstExecutableRegularFileDecides) {
  const std::string not_found = "exec: \"elinks\": executable file not found in $PATH";
  const std::string relative =
      "exec: \"elinks\": cannot run executable found relative to current directory";
  struct Case {
    std::string path_list;
    std::string want_path;  // empty: an error is expected
    std::string want_error;
  };
  // The first usable entry ends the search, even when it is refused: a relative directory holding
  // elinks gives an error although good follows it with an absolute path. A relative directory
  // without elinks is simply passed over. A link is reported under its own path, not its target's,
  // and trailing slashes on an entry don't show in the result.
  const Case cases[] = {
      {D("empty") + ":" + D("good"), D("good/elinks"), ""},
      {D("good") + ":" + D("link"), D("good/elinks"), ""},
      {D("link") + ":" + D("good"), D("link/elinks"), ""},
      // Not executable, a directory and a dangling link are passed over.
      {D("plain") + ":" + D("dir") + ":" + D("dangling") + ":" + D("good"), D("good/elinks"), ""},
      {D("good") + "/", D("good/elinks"), ""},
      {D("good") + "//", D("good/elinks"), ""},
      // Empty entries mean "."; the working directory holds no elinks here.
      {"::" + D("good") + ":", D("good/elinks"), ""},
      {RelativeTo(D("empty")) + ":" + D("good"), D("good/elinks"), ""},
      {RelativeTo(D("good")) + ":" + D("good"), "", relative},
      {D("empty") + ":" + RelativeTo(D("link")), "", relative},
      {D("empty") + ":" + D("plain") + ":" + D("dir"), "", not_found},
      {"", "", not_found},
      {":", "", not_found},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path_list);
    // A marker value, to show that a failed search leaves the output string alone.
    std::string found = "unchanged";
    platform::Status s = platform::LookPath("elinks", c.path_list.c_str(), &found);
    if (c.want_path.empty()) {
      ASSERT_TRUE(s.failed());
      EXPECT_EQ(s.error().message(), c.want_error);
      EXPECT_EQ(found, "unchanged");
    } else {
      ASSERT_EQ(testsupport::StatusText(s), "ok");
      EXPECT_EQ(found, c.want_path);
    }
  }
}

TEST_F(LookPathTest, UnsetPathFindsNothing) {
  std::string found;
  // A null list stands for an unset PATH and gives the same error as an empty one.
  platform::Status s = platform::LookPath("elinks", nullptr, &found);
  ASSERT_TRUE(s.failed());
  EXPECT_EQ(s.error().message(), "exec: \"elinks\": executable file not found in $PATH");
}

TEST_F(LookPathTest, NameWithSlashIsCheckedAsItIs) {
  std::string found;
  // The empty list shows that it isn't searched when the name contains a slash.
  ASSERT_EQ(testsupport::StatusText(platform::LookPath(D("good/elinks"), "", &found)), "ok");
  EXPECT_EQ(found, D("good/elinks"));

  // good does hold an elinks, yet the search must not fall back to it; the error names the failed
  // stat instead.
  platform::Status s = platform::LookPath(D("none/elinks"), D("good").c_str(), &found);
  ASSERT_TRUE(s.failed());
  EXPECT_EQ(s.error().message(), "exec: \"" + D("none/elinks") + "\": stat " + D("none/elinks") +
                                     ": no such file or directory");
}

TEST_F(LookPathTest, NameIsQuotedWithEscapes) {
  std::string found;
  platform::Status s = platform::LookPath("a\"b\\c\n\x01", D("empty").c_str(), &found);
  ASSERT_TRUE(s.failed());
  EXPECT_EQ(s.error().message(),
            "exec: \"a\\\"b\\\\c\\n\\x01\": executable file not found in $PATH");
  // The same quoting as every other message: printable characters stay, bytes
  // that are not valid UTF-8 and unprintable characters are escaped.
  s = platform::LookPath("caf\xc3\xa9\xff\xc2\xa0", D("empty").c_str(), &found);
  ASSERT_TRUE(s.failed());
  EXPECT_EQ(s.error().message(),
            "exec: \"caf\xc3\xa9\\xff\\u00a0\": executable file not found in $PATH");
}

}  // namespace
