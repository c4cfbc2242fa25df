// What a fetch's write does at the system calls, seen through a preload
// library (tests/fixtures/write_shim.cpp) that records fsync and rename: the
// new content is flushed before its name replaces the old one, and a signal
// that comes during the write keeps the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_elinks.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::FakeElinks;
using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class DurableWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_);
    WriteFile(root_ + "/go.mod", "");
    fake_.SetOutput(kNew);
  }

  RunResult Fetch(const std::string& command, const std::vector<std::string>& env = {}) {
    RunOptions o;
    o.args = {command, "-f", "-y", "2024", "-d", "5"};
    o.cwd = root_;
    testsupport::SetEnv(o.env, "PATH=" + fake_.bin() + ":/usr/bin:/bin");
    testsupport::SetEnv(o.env, fake_.EnvEntry());
    testsupport::SetEnv(o.env, std::string("LD_PRELOAD=") + YULEGRAB_WRITE_SHIM);
    testsupport::SetEnv(o.env, "YULEGRAB_WRITE_LOG=" + log_);
    for (const std::string& e : env) testsupport::SetEnv(o.env, e);
    return testsupport::Run(o);
  }

  // Material for either download: a line break at its end, the day's title.
  static constexpr char kNew[] = "--- Day 5: New ---\n";
  TempDir tmp_;
  std::string root_ = tmp_ / "puzzles";
  std::string dir_ = root_ + "/2024/day05";
  std::string log_ = tmp_ / "calls";
  FakeElinks fake_;
};

TEST_F(DurableWriteTest, ContentIsFlushedBeforeItsNameReplacesTheOldFile) {
  struct Case {
    const char* command;
    const char* file;
    bool old;  // whether a file stands there already
  };
  for (const Case& c : {Case{"getinput", "input", true}, Case{"getproblem", "problem", false}}) {
    SCOPED_TRACE(c.command);
    if (c.old) WriteFile(dir_ + "/" + c.file, "old content\n");
    WriteFile(log_, "");
    const RunResult r = Fetch(c.command);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(dir_ + "/" + c.file), kNew);
    // The temporary file's fsync, its rename into place, then the directory's fsync.
    const std::vector<std::string> calls = Lines(ReadFile(log_));
    ASSERT_EQ(calls.size(), 3u) << ReadFile(log_);
    const std::string prefix = "fsync " + dir_ + "/." + c.file + ".tmp-";
    ASSERT_EQ(calls[0].substr(0, prefix.size()), prefix) << calls[0];
    const std::string temporary = calls[0].substr(("fsync " + dir_ + "/").size());
    EXPECT_EQ(calls[1], "rename " + dir_ + "//" + temporary + " " + dir_ + "//" + c.file);
    EXPECT_EQ(calls[2], "fsync " + dir_);
  }
}

TEST_F(DurableWriteTest, SignalDuringTheWriteKeepsTheOldFile) {
  // The signal arrives as the temporary file's fsync returns: after the whole
  // content is written, before the rename.
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    // A test started in the background by a script has SIGINT ignored, and the
    // program would inherit that; it must catch the signal here.
    const auto saved = signal(signo, SIG_DFL);
    WriteFile(dir_ + "/input", "old content\n");
    WriteFile(log_, "");
    const RunResult r = Fetch("getinput", {"YULEGRAB_SIGNAL_AT_FSYNC=" + std::to_string(signo)});
    signal(signo, saved);
    EXPECT_EQ(r.signal, signo) << r.exit_code << " " << r.err;
    EXPECT_EQ(ReadFile(dir_ + "/input"), "old content\n");
    EXPECT_EQ(testsupport::DirectoryNames(dir_), std::set<std::string>{"input"});
    const std::vector<std::string> calls = Lines(ReadFile(log_));
    ASSERT_EQ(calls.size(), 1u) << ReadFile(log_);
    EXPECT_EQ(calls[0].substr(0, 6), "fsync ");
  }
}

}  // namespace
