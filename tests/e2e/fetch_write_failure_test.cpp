// Writes that fail for real: a full file system and a file that cannot be
// replaced, each in a private mount namespace (root only).
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "support/fake_elinks.h"
#include "support/namespaces.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Exists;
using testsupport::FakeElinks;
using testsupport::MakeDirs;
using testsupport::Mount;
using testsupport::ReadFile;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;

class WriteFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = testsupport::EnterPrivateNamespaces(false);
    if (!why.empty()) GTEST_SKIP() << "cannot make a private mount namespace: " << why;
    MakeDirs(root_ + "/2024");
    WriteFile(root_ + "/go.mod", "");
  }

  RunResult Fetch(const std::string& day) {
    return testsupport::Yulegrab({"getinput", "-f", "-y", "2024", "-d", day}, root_,
                                 {"PATH=" + fake_.bin() + ":/usr/bin:/bin", fake_.EnvEntry()});
  }

  TempDir tmp_;
  std::string root_ = tmp_ / "puzzles";
  FakeElinks fake_;
};

TEST_F(WriteFailureTest, FullFileSystemLeavesTheOldFileOrNone) {
  // The year directory is a 256 KiB file system: room for the old input, not for the new.
  Mount small = Mount::Tmpfs(root_ + "/2024", 256 << 10);
  if (!small.ok()) GTEST_SKIP() << small.error();
  MakeDirs(root_ + "/2024/day05");
  WriteFile(root_ + "/2024/day05/input", "old input\n");
  fake_.SetOutput(std::string(1 << 20, 'x') + "\n");

  RunResult r = Fetch("5");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "Error: write " + root_ + "/2024/day05//input: no space left on device");
  const std::string kept = ReadFile(root_ + "/2024/day05/input");
  EXPECT_TRUE(kept == "old input\n") << kept.size() << " bytes: " << kept.substr(0, 40);
  EXPECT_EQ(testsupport::DirectoryNames(root_ + "/2024/day05"), std::set<std::string>{"input"});

  r = Fetch("6");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "Error: write " + root_ + "/2024/day06//input: no space left on device");
  EXPECT_EQ(testsupport::DirectoryNames(root_ + "/2024/day06"), std::set<std::string>{});

  // With room enough, the same file system takes the new content.
  fake_.SetOutput(std::string(100 << 10, 'y') + "\n");
  r = Fetch("5");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(ReadFile(root_ + "/2024/day05/input") == std::string(100 << 10, 'y') + "\n");
  EXPECT_EQ(testsupport::DirectoryNames(root_ + "/2024/day05"), std::set<std::string>{"input"});
}

TEST_F(WriteFailureTest, FileThatCannotBeReplacedIsRewrittenInPlace) {
  // A mount point cannot be renamed over; it can still be written.
  MakeDirs(root_ + "/2024/day05");
  WriteFile(root_ + "/2024/day05/input", "placeholder");
  WriteFile(tmp_ / "outside", "old input");
  Mount bound = Mount::Bind(tmp_ / "outside", root_ + "/2024/day05/input");
  if (!bound.ok()) GTEST_SKIP() << bound.error();
  fake_.SetOutput("new input\n");
  RunResult r = Fetch("5");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(tmp_ / "outside"), "new input\n");
  EXPECT_EQ(testsupport::DirectoryNames(root_ + "/2024/day05"), std::set<std::string>{"input"});
}

}  // namespace
