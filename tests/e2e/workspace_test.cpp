// The workspace root search and `today`, end to end in temporary directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>

#include "support/clock_text.h"
#include "support/namespaces.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::MakeDirs;
using testsupport::RunOptions;
using testsupport::TempDir;
using testsupport::WriteFile;
using testsupport::Yulegrab;

using testsupport::UtcDate;

std::string TodayUnder(const std::string& root, const UtcDate& date) {
  return root + "/" + date.DayDirectory() + "\n";
}

// Runs `today` with run() and expects the day directory under root for the
// date of the run, on either side of midnight should it pass meanwhile.
template <typename Run>
testsupport::RunResult ExpectTodayUnder(const std::string& root, Run run) {
  // Taken before the run starts: if midnight passes meanwhile, this date and the next are both
  // candidates for the path that run() prints. The whole result goes back to the caller, because
  // exit code and stderr are not checked here.
  const UtcDate before = testsupport::UtcToday();
  testsupport::RunResult r = run();
  EXPECT_EQ(r.out, testsupport::ForDateOfRun(
                       r.out, before, [&](const UtcDate& date) { return TodayUnder(root, date); }));
  return r;
}

TEST(WorkspaceTest, RootInTheStartingDirectoryIsReportedAsPwdGivesIt) {
  TempDir t;
  MakeDirs(t / "real");
  WriteFile(t / "real/go.mod", "module x\n");
  // The link and real are one directory under two names, so the printed path shows which name the
  // program took from PWD: the link's, not real.
  ASSERT_EQ(symlink((t / "real").c_str(), (t / "link").c_str()), 0);
  auto r = ExpectTodayUnder(
      t / "link", [&] { return Yulegrab({"today"}, t / "link", {"PWD=" + (t / "link")}); });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(testsupport::ReadFile(t / "real/go.mod"), "module x\n");
  // Counting the entries would catch a day directory that `today` had made instead of only naming
  // it.
  const std::filesystem::directory_iterator entries(t / "real");
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1)
      << "today creates nothing beside go.mod";
}

// Both values of PWD must lose to the actual working directory: the first names an existing
// directory, but another one, and the second is the relative name ws.
TEST(WorkspaceTest, PwdThatNamesAnotherDirectoryIsIgnored) {
  TempDir t;
  MakeDirs(t / "ws");
  MakeDirs(t / "other");
  WriteFile(t / "ws/go.mod", "");
  ExpectTodayUnder(t / "ws", [&] {
    return Yulegrab({"today"}, t / "ws", {"PWD=" + (t / "other"), "TZ=UTC"});
  });
  ExpectTodayUnder(t / "ws", [&] { return Yulegrab({"today"}, t / "ws", {"PWD=ws"}); });
}

// PWD rightly names the starting directory here, yet the root lies two levels up. It is then
// spelled without the symbolic link: t/ws, not t/link.
TEST(WorkspaceTest, RootHigherUpIsReportedInTheKernelsForm) {
  TempDir t;
  MakeDirs(t / "ws/a/b");
  WriteFile(t / "ws/go.mod", "");
  ASSERT_EQ(symlink((t / "ws").c_str(), (t / "link").c_str()), 0);
  auto r = ExpectTodayUnder(
      t / "ws", [&] { return Yulegrab({"today"}, t / "link/a/b", {"PWD=" + (t / "link/a/b")}); });
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(WorkspaceTest, RootDirectlyUnderTheFileSystemRootIsFound) {
  // A private /mnt holds the workspace: /mnt/go.mod, one level below "/".
  const std::string why = testsupport::EnterPrivateNamespaces(false);
  // An empty string means success, any other text is the reason for failure. The namespace has to
  // come before the mount, and the mount before go.mod is written, or the file would land in the
  // machine's own /mnt.
  if (!why.empty()) GTEST_SKIP() << "cannot make a private mount namespace: " << why;
  testsupport::Mount mnt = testsupport::Mount::Tmpfs("/mnt", 1 << 20);
  if (!mnt.ok()) GTEST_SKIP() << mnt.error();
  WriteFile("/mnt/go.mod", "");
  MakeDirs("/mnt/a/b");
  for (const char* start : {"/mnt", "/mnt/a", "/mnt/a/b"}) {
    SCOPED_TRACE(start);
    auto r = ExpectTodayUnder("/mnt", [&] { return Yulegrab({"today"}, start); });
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
}

TEST(WorkspaceTest, AnyKindOfGoModEntryCountsButADanglingLinkDoesNot) {
  TempDir t;
  MakeDirs(t / "dir/go.mod");
  MakeDirs(t / "linked/sub");
  WriteFile(t / "target", "");
  ASSERT_EQ(symlink((t / "target").c_str(), (t / "linked/sub/go.mod").c_str()), 0);
  MakeDirs(t / "outer/dangling");
  WriteFile(t / "outer/go.mod", "");
  ASSERT_EQ(symlink((t / "missing").c_str(), (t / "outer/dangling/go.mod").c_str()), 0);

  // dir/go.mod is a directory and linked/sub/go.mod a link to an existing file, and both mark a
  // root. The link in outer/dangling points to t/missing, which the test does not create, so the
  // search climbs on to outer.
  ExpectTodayUnder(t / "dir", [&] { return Yulegrab({"today"}, t / "dir"); });
  ExpectTodayUnder(t / "linked/sub", [&] { return Yulegrab({"today"}, t / "linked/sub"); });
  ExpectTodayUnder(t / "outer", [&] { return Yulegrab({"today"}, t / "outer/dangling"); });
}

TEST(WorkspaceTest, NoWorkspaceStopsWithOneLineAndNoUsage) {
  for (const auto& [cwd, pwd] : std::vector<std::pair<std::string, std::string>>{
           {"/", ""}, {"/", "PWD=//"}, {"/", "PWD=/"}}) {
    auto r = Yulegrab({"today"}, cwd,
                      pwd.empty() ? std::vector<std::string>{} : std::vector<std::string>{pwd});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: did not find go.mod file\n");
  }
  TempDir t;
  MakeDirs(t / "a/b");
  // The search climbs from a/b through t and its parents, so the expected message needs a machine
  // with no go.mod in any of them.
  auto r = Yulegrab({"today"}, t / "a/b");
  EXPECT_EQ(r.err, "Error: did not find go.mod file\n");
}

TEST(WorkspaceTest, RemovedWorkingDirectoryIsAGetwdFailure) {
  TempDir t;
  MakeDirs(t / "gone");
  RunOptions o;
  o.program = "/bin/sh";
  o.argv0 = "sh";
  // The second "sh" is $0, so the directory is $1 and the binary $2. The shell removes the
  // directory it stands in, then exec puts the program in its place, which makes the exit code and
  // stderr the program's.
  o.args = {"-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\" today", "sh", t / "gone",
            YULEGRAB_BINARY};
  auto r = testsupport::Run(o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: getwd: no such file or directory\n");
}

TEST(WorkspaceTest, UnsearchableDirectoryCountsAsFound) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  TempDir t;
  ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
  MakeDirs(t / "locked");
  // Mode 0644 lets others read but not search: looking up go.mod inside fails with permission
  // denied rather than not found, and the program is expected to take that for a root. The
  // superuser would not be held back, hence uid 65534.
  ASSERT_EQ(chmod((t / "locked").c_str(), 0644), 0);
  RunOptions o;
  o.args = {"today"};
  o.cwd = t / "locked";
  o.uid = 65534;
  auto r = ExpectTodayUnder(t / "locked", [&] { return testsupport::Run(o); });
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(WorkspaceTest, ParentThatCannotBeEnteredStopsWithTheChdirMessage) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  TempDir t;
  ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
  MakeDirs(t / "shut/inner");
  // inner stays searchable, so the look for go.mod there ends with not found, and the refusal
  // comes only at the step to its parent.
  ASSERT_EQ(chmod((t / "shut/inner").c_str(), 0755), 0);
  // The parent may not be searched, so it cannot become the working directory.
  ASSERT_EQ(chmod((t / "shut").c_str(), 0600), 0);
  RunOptions o;
  o.args = {"today"};
  o.cwd = t / "shut/inner";
  o.uid = 65534;
  auto r = testsupport::Run(o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Error: chdir ..: permission denied\n");
}

// The local date under a zone, from the UTC clock and the zone's fixed offset.
std::string LocalDayWithOffset(int hours) {
  // At 11:00 UTC an offset of 14 gives 01:00 of the next day, and -12 gives 23:00 of the day
  // before.
  return testsupport::UtcDateAt(std::time(nullptr) + hours * 3600).DayDirectory();
}

TEST(WorkspaceTest, TodayFollowsTheZoneThatTzNames) {
  TempDir t;
  WriteFile(t / "go.mod", "");
  struct Case {
    std::string tz;
    // Hours east of UTC. The Etc names count the other way: Etc/GMT+12 is twelve hours behind,
    // hence -12. Rows with 0 expect the UTC date.
    int offset;
  };
  // Read as rules, ABC-14 (UTC+14) would give another date from 10:00 UTC on
  // and XYZ+12 (UTC-12) until 12:00 UTC: at every hour one of them shows it.
  for (const Case& c :
       {Case{"TZ=Pacific/Kiritimati", 14}, Case{"TZ=Etc/GMT+12", -12}, Case{"TZ=:Etc/GMT-14", 14},
        Case{"TZ=/usr/share/zoneinfo/Etc/GMT+12", -12}, Case{"TZ=", 0}, Case{"TZ=ABC-14", 0},
        Case{"TZ=XYZ+12", 0}, Case{"TZ=No/Such_Zone", 0}}) {
    // The skip ends the whole test, not just this row.
    if (c.offset != 0 && !testsupport::Exists("/usr/share/zoneinfo/Etc/GMT+12")) {
      GTEST_SKIP() << "the tzdata package is not installed";
    }
    const std::string before = t.path() + "/" + LocalDayWithOffset(c.offset) + "\n";
    auto r = Yulegrab({"today"}, t.path(), {c.tz});
    const std::string after = t.path() + "/" + LocalDayWithOffset(c.offset) + "\n";
    // The zone's date may change during the run, so either side of it will do; output that matches
    // neither is reported against the earlier one.
    EXPECT_EQ(r.out, r.out == after ? after : before) << c.tz;
  }
}

TEST(WorkspaceTest, TodayThatCannotWriteItsResultFails) {
  TempDir t;
  WriteFile(t / "go.mod", "");
  RunOptions o;
  o.args = {"today"};
  o.cwd = t.path();
  // A write to /dev/full fails with "no space left on device", so the path is worked out but
  // cannot be delivered.
  o.stdout_path = "/dev/full";
  auto r = testsupport::Run(o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Error: write /dev/stdout: no space left on device\n");
}

}  // namespace
