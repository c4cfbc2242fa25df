/*
 * Runs the directory, read and replace functions against real files in a temporary directory and
 * compares their status texts, modes and remaining names. Permission cases go through
 * Unprivileged, because root passes most permission checks; it forks when needed and brings back
 * only text, so those checks are made on strings in the parent. The file-creation mask and the
 * alarm are process-wide state, which scoped helpers set and put back. Replace wraps ReplaceFile
 * with a fixed mode of 0644 and an interrupt scope that stays idle.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "support/status_text.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Exists;
using testsupport::MakeDirs;
using testsupport::ReadFile;
using testsupport::StatusText;
using testsupport::TempDir;
using testsupport::WriteFile;

// Sets the file-creation mask for one scope.
class Umask {
 public:
  // umask returns the mask it replaces, so one call both sets the new mask and saves the old one.
  // Nested scopes unwind in reverse order.
  explicit Umask(mode_t mask) : saved_(umask(mask)) {}
  ~Umask() { umask(saved_); }

 private:
  mode_t saved_;
};

// Doesn't follow a link, so tests can see the link itself. If lstat fails, the test is marked
// failed but goes on with a zeroed struct.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// ReplaceFile as a fetch calls it, with nothing interrupting it.
platform::Status Replace(const std::string& path, std::string_view data) {
  const platform::InterruptScope interrupt;
  return platform::ReplaceFile(path, data, 0644, interrupt);
}

// Ends the test process with a failure when the scope lasts longer than its
// bound: for a test whose fault would block a call for ever, so that the fault
// fails in seconds rather than at ctest's timeout.
class Bound {
 public:
  explicit Bound(unsigned seconds) {
    struct sigaction sa {};
    // A signal handler may call only async-signal-safe functions, hence write and _exit rather
    // than stdio and exit. The length leaves out the terminating NUL.
    sa.sa_handler = [](int) {
      static constexpr char kText[] = "FAIL the test's bound ran out: a call blocked\n";
      (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
      _exit(1);
    };
    // The handler goes in before the alarm is set; a SIGALRM arriving under the default action
    // would end the process without the message.
    sigaction(SIGALRM, &sa, &saved_);
    alarm(seconds);
  }
  ~Bound() {
    // The alarm is cancelled before the old handler returns, so a late SIGALRM can't reach the
    // saved disposition.
    alarm(0);
    sigaction(SIGALRM, &saved_, nullptr);
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;

 private:
  struct sigaction saved_ {};
};

// Lets the user nobody create entries in a directory that root made. The ASSERT leaves only this
// helper, not the calling test.
void OpenToAll(const std::string& dir) { ASSERT_EQ(chmod(dir.c_str(), 0777), 0); }

// Runs f where permission checks apply: here when this process is not root,
// else in a child process that has become the user nobody. Returns f's text.
std::string Unprivileged(const std::function<std::string()>& f) {
  // Without root the checks already apply, so f runs in this process and no fork is needed.
  if (geteuid() != 0) return f();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "pipe failed";
  platform::UniqueFd read_end(fds[0]), write_end(fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child keeps only the end it writes to.
    read_end.Reset();
    // Groups go first and the user last: once setuid has given up root, the process may no longer
    // change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const std::string text = f();
    // The text is sent in a single write, and a short write counts as failure. Empty text passes,
    // since 0 bytes written equals size 0.
    const bool written = write(write_end.get(), text.data(), text.size()) == ssize_t(text.size());
    // _exit skips the exit handlers and stdio buffers copied from the parent, and the destructors
    // of the test's objects, so the child doesn't clean up the parent's temporary directory.
    _exit(written ? 0 : 1);
  }
  // The parent must close its own write end; read reports end of file only when no write end is
  // open, and the loop below would otherwise never finish.
  write_end.Reset();
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(read_end.get(), buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  read_end.Reset();
  int status = 0;
  // Waits only after the pipe is drained. Waiting first could deadlock with a child blocked on a
  // full pipe.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the unprivileged child failed";
  return text;
}

// A path is missing when looking it up gives "no such file", whether the last name, a parent or a
// link's target is absent. "file/input" fails differently, with "not a directory", and so doesn't
// count.
TEST(IsMissingTest, OnlyNoSuchFileCountsAsMissing) {
  TempDir tmp;
  WriteFile(tmp / "file", "x");
  ASSERT_EQ(symlink("missing", (tmp / "dangling").c_str()), 0);
  EXPECT_FALSE(platform::IsMissing(tmp / "file"));
  EXPECT_FALSE(platform::IsMissing(tmp.path()));
  EXPECT_TRUE(platform::IsMissing(tmp / "missing/input"));
  EXPECT_TRUE(platform::IsMissing(tmp / "dangling"));     // links are followed
  EXPECT_FALSE(platform::IsMissing(tmp / "file/input"));  // not a directory may hide an entry
}

TEST(MakeDirectoriesTest, CreatesMissingParentsUnderTheUmask) {
  TempDir tmp;
  // Mask 027 takes nothing from 0750, since 0750 & ~027 is 0750, so day05 gets exactly the mode
  // asked for.
  Umask mask(027);
  MakeDirs(tmp / "w/2024");
  chmod((tmp / "w/2024").c_str(), 0700);  // an existing directory is left as it is
  ASSERT_EQ(StatusText(platform::MakeDirectories(tmp / "w/2024/day05/", 0750)), "ok");
  EXPECT_EQ(Lstat(tmp / "w/2024/day05").st_mode & 07777, 0750u);
  EXPECT_EQ(Lstat(tmp / "w/2024").st_mode & 07777, 0700u);
  // A second call on a directory that is already there succeeds and changes nothing.
  ASSERT_EQ(StatusText(platform::MakeDirectories(tmp / "w/2024/day05/", 0750)), "ok");

  {
    // Now 0750 & ~077 leaves 0700, and the loop below expects that of each new parent as well as
    // of the last directory.
    Umask strict(077);
    ASSERT_EQ(StatusText(platform::MakeDirectories(tmp / "a/b/c/", 0750)), "ok");
  }
  for (const char* d : {"a", "a/b", "a/b/c"}) {
    EXPECT_EQ(Lstat(tmp / d).st_mode & 07777, 0700u) << d;
  }
  // A link to a directory is a directory.
  ASSERT_EQ(symlink((tmp / "a").c_str(), (tmp / "link").c_str()), 0);
  EXPECT_EQ(StatusText(platform::MakeDirectories(tmp / "link/b/d/", 0750)), "ok");
  EXPECT_TRUE(Exists(tmp / "a/b/d"));
}

TEST(MakeDirectoriesTest, NamesTheDirectoryThatFailed) {
  TempDir tmp;
  MakeDirs(tmp / "w");
  WriteFile(tmp / "w/2023", "a file where a year belongs");
  MakeDirs(tmp / "w/2024");
  WriteFile(tmp / "w/2024/day05", "a file where a day belongs");
  struct Case {
    std::string path;
    std::string want;
  };
  // A file in the way of a deeper directory is named without a trailing slash and gives "not a
  // directory". When the file sits where the last directory belongs, the path is reported as
  // given: with its slash the error is "file exists", without one it is "not a directory".
  const Case cases[] = {
      {tmp / "w/2023/day05/", "mkdir " + (tmp / "w/2023") + ": not a directory"},
      {tmp / "w/2023", "mkdir " + (tmp / "w/2023") + ": not a directory"},
      {tmp / "w/2024/day05/", "mkdir " + (tmp / "w/2024/day05/") + ": file exists"},
      {tmp / "w/2024/day05/x/", "mkdir " + (tmp / "w/2024/day05") + ": not a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusText(platform::MakeDirectories(c.path, 0750)), c.want);
  }
}

TEST(MakeDirectoriesTest, KeepsWhatItMadeBeforeAFailure) {
  TempDir tmp;
  OpenToAll(tmp.path());
  // w is made inside the callback so that the unprivileged user owns what it later changes with
  // chmod. Mode 0500 on w/a then denies making b, and c is never reached.
  const std::string got = Unprivileged([&] {
    MakeDirs(tmp / "w");
    platform::Status made = platform::MakeDirectories(tmp / "w/a/", 0750);
    chmod((tmp / "w/a").c_str(), 0500);
    return StatusText(made) + "; " + StatusText(platform::MakeDirectories(tmp / "w/a/b/c/", 0750));
  });
  EXPECT_EQ(got, "ok; mkdir " + (tmp / "w/a/b") + ": permission denied");
  // No MadeDirectories was passed, so nothing is taken back after the failure.
  EXPECT_TRUE(Exists(tmp / "w/a"));
}

// Every directory under root, relative to it ("" is root itself).
std::set<std::string> Directories(const std::string& root) {
  std::set<std::string> out{""};
  // A std::function, because a lambda can't refer to itself by name; it captures walk by reference
  // and recurses through it.
  std::function<void(const std::string&)> walk = [&](const std::string& rel) {
    DIR* d = opendir((root + rel).c_str());
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st {};
      // lstat keeps links to directories out of the set and out of the walk, so a link cycle can't
      // make it endless.
      if (lstat((root + rel + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        out.insert(rel + "/" + name);
        walk(rel + "/" + name);
      }
    }
    closedir(d);
  };
  walk("");
  return out;
}

TEST(MadeDirectoriesTest, TakesBackOnlyWhatItMadeAndOnlyWhileEmpty) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // directories under the root beforehand
    const char* file;                 // put there after the call, or null
    bool keep;
    std::set<std::string> after;
  };
  const Case cases[] = {
      {"all new, deepest first", {}, nullptr, false, {""}},
      {"an existing parent stays", {"/a"}, nullptr, false, {"", "/a"}},
      {"all there already", {"/a/b/c"}, nullptr, false, {"", "/a", "/a/b", "/a/b/c"}},
      {"kept on success", {}, nullptr, true, {"", "/a", "/a/b", "/a/b/c"}},
      {"a file in the middle keeps it and its parents", {}, "/a/b/f", false, {"", "/a", "/a/b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    for (const std::string& d : c.before) MakeDirs(tmp.path() + d);
    {
      // The inner block matters: made takes its directories back when it is destroyed, and the
      // comparison comes after that.
      platform::MadeDirectories made;
      ASSERT_EQ(StatusText(platform::MakeDirectories(tmp / "a/b/c/", 0750, &made)), "ok");
      EXPECT_TRUE(Exists(tmp / "a/b/c"));
      // With a file at a/b/f, the empty a/b/c is removed, but a/b can't be, and so a stays too.
      if (c.file != nullptr) WriteFile(tmp.path() + c.file, "someone else's");
      if (c.keep) made.Keep();
    }
    EXPECT_EQ(Directories(tmp.path()), c.after);
  }

  // What was made before a failure is taken back too: a directory made
  // without write permission refuses the next one.
  TempDir tmp;
  OpenToAll(tmp.path());
  const std::string got = Unprivileged([&] {
    platform::MadeDirectories made;
    // a is created with mode 0550, so its own owner can't create b in it. The status text is built
    // before made is destroyed, and the parent then finds only the root.
    return StatusText(platform::MakeDirectories(tmp / "a/b/", 0550, &made));
  });
  EXPECT_EQ(got, "mkdir " + (tmp / "a/b/") + ": permission denied");
  EXPECT_EQ(Directories(tmp.path()), std::set<std::string>{""});
}

TEST(ReadRegularFileTest, ReadsEveryByteFollowingLinks) {
  TempDir tmp;
  std::string bytes;
  // The cast keeps the low eight bits, so each of the 256 byte values appears 300 times, 76800
  // bytes in all, NUL included.
  for (int i = 0; i < 256 * 300; ++i) bytes += static_cast<char>(i);
  WriteFile(tmp / "file", bytes);
  WriteFile(tmp / "empty", "");
  ASSERT_EQ(symlink("file", (tmp / "link").c_str()), 0);
  // Old text in the output string must be replaced, not appended to.
  std::string content = "left from before";
  ASSERT_EQ(StatusText(platform::ReadRegularFile(tmp / "link", &content)), "ok");
  // Compared as a bool, so a mismatch doesn't print two strings of 76800 bytes.
  EXPECT_TRUE(content == bytes);
  ASSERT_EQ(StatusText(platform::ReadRegularFile(tmp / "empty", &content)), "ok");
  EXPECT_EQ(content, "");
}

TEST(ReadRegularFileTest, PassesOverWhatIsNotARegularFileAtOnce) {
  // A FIFO without a writer and /dev/zero would each hold a reader for ever.
  TempDir tmp;
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (tmp / "zero").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (tmp / "fifo-link").c_str()), 0);
  ASSERT_EQ(symlink("missing", (tmp / "dangling").c_str()), 0);
  MakeDirs(tmp / "subdir");
  WriteFile(tmp / "file", "x\n");
  struct Case {
    std::string path;
    std::string want;
  };
  // The first word tells which step failed: what can't be opened says "open", while something that
  // opens but isn't a regular file says "read". An empty path is left out of the message
  // altogether.
  const Case cases[] = {
      {tmp / "fifo", "read " + (tmp / "fifo") + ": invalid argument"},
      {tmp / "zero", "read " + (tmp / "zero") + ": invalid argument"},
      {tmp / "fifo-link", "read " + (tmp / "fifo-link") + ": invalid argument"},
      {"/dev/null", "read /dev/null: invalid argument"},
      {tmp / "subdir", "read " + (tmp / "subdir") + ": is a directory"},
      {tmp / "dangling", "open " + (tmp / "dangling") + ": no such file or directory"},
      {tmp / "file/x", "open " + (tmp / "file/x") + ": not a directory"},
      {"", "open: no such file or directory"},
  };
  // Each read returns at once; one that waits on the FIFO or /dev/zero waits for ever.
  const Bound bound(10);
  for (const Case& c : cases) {
    std::string content;
    EXPECT_EQ(StatusText(platform::ReadRegularFile(c.path, &content)), c.want);
    EXPECT_EQ(content, "") << c.path;
  }
}

TEST(ReadRegularFileTest, ReportsAReadThatFails) {
  // /proc/self/mem is a regular file whose first page can't be read (EIO).
  struct stat st {};
  // Skipped where /proc isn't mounted or the entry isn't a regular file, since the read error
  // can't be provoked there.
  if (stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no /proc";
  std::string content;
  EXPECT_EQ(StatusText(platform::ReadRegularFile("/proc/self/mem", &content)),
            "read /proc/self/mem: input/output error");
}

TEST(ReplaceFileTest, CreatesANewFileUnderTheUmask) {
  TempDir tmp;
  MakeDirs(tmp / "day05");
  const struct {
    mode_t mask;
    const char* name;
  } cases[] = {{022, "input"}, {077, "problem"}};
  for (const auto& c : cases) {
    Umask m(c.mask);
    // The doubled slash must not hinder finding the directory in which the new file is made.
    const std::string path = tmp / ("day05//" + std::string(c.name));
    // The explicit length 4 keeps the NUL in the data; a plain literal would stop at "a".
    ASSERT_EQ(StatusText(Replace(path, std::string("a\0b\n", 4))), "ok");
    EXPECT_EQ(ReadFile(path), std::string("a\0b\n", 4));
    // Mask 022 leaves 0644 as it is, while 077 reduces it to 0600.
    EXPECT_EQ(Lstat(path).st_mode & 07777, 0644u & ~c.mask);
  }
  // Exactly the two targets remain, so no temporary file was left behind.
  EXPECT_EQ(testsupport::DirectoryNames(tmp / "day05"),
            (std::set<std::string>{"input", "problem"}));
  ASSERT_EQ(StatusText(Replace(tmp / "empty", "")), "ok");
  EXPECT_EQ(ReadFile(tmp / "empty"), "");
}

TEST(ReplaceFileTest, ReplacesARegularFileKeepingModeAndOwner) {
  TempDir tmp;
  const std::string path = tmp / "input";
  // The old content is longer than the new, so any tail left over would show in the comparison.
  WriteFile(path, "old content that is longer than the new one");
  // 0640 differs from the 0644 that Replace passes, which shows that an existing file's mode wins
  // over the argument.
  chmod(path.c_str(), 0640);
  const bool root = geteuid() == 0;
  // Only root may give a file to another user, so ownership is checked only then.
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  const ino_t old_inode = Lstat(path).st_ino;

  ASSERT_EQ(StatusText(Replace(path, "new")), "ok");
  EXPECT_EQ(ReadFile(path), "new");
  const struct stat st = Lstat(path);
  // A new inode: the content arrived whole by rename, not by rewriting.
  EXPECT_NE(st.st_ino, old_inode);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(testsupport::DirectoryNames(tmp.path()), std::set<std::string>{"input"});
}

TEST(ReplaceFileTest, WritesThroughALinkInPlace) {
  TempDir tmp;
  WriteFile(tmp / "target", "old");
  ASSERT_EQ(symlink("target", (tmp / "input").c_str()), 0);
  // A dangling link: writing through it must create its target instead of replacing the link.
  ASSERT_EQ(symlink("made-by-write", (tmp / "problem").c_str()), 0);
  ASSERT_EQ(StatusText(Replace(tmp / "input", "new")), "ok");
  ASSERT_EQ(StatusText(Replace(tmp / "problem", "page")), "ok");
  EXPECT_TRUE(S_ISLNK(Lstat(tmp / "input").st_mode));
  EXPECT_EQ(ReadFile(tmp / "target"), "new");
  EXPECT_TRUE(S_ISLNK(Lstat(tmp / "problem").st_mode));
  EXPECT_EQ(ReadFile(tmp / "made-by-write"), "page");
  EXPECT_EQ(testsupport::DirectoryNames(tmp.path()),
            (std::set<std::string>{"input", "made-by-write", "problem", "target"}));
}

TEST(ReplaceFileTest, ReportsFailuresNamingThePathAsGiven) {
  TempDir tmp;
  MakeDirs(tmp / "day05/input");
  MakeDirs(tmp / "full");
  // /dev/full opens normally but fails each write with "no space left on device", which reaches
  // the write step without filling a disk.
  ASSERT_EQ(symlink("/dev/full", (tmp / "full/input").c_str()), 0);
  WriteFile(tmp / "file", "x");
  struct Case {
    std::string path;
    std::string want;
  };
  const Case cases[] = {
      {tmp / "day05//input", "open " + (tmp / "day05//input") + ": is a directory"},
      {tmp / "full//input", "write " + (tmp / "full//input") + ": no space left on device"},
      {tmp / "missing//input", "open " + (tmp / "missing//input") + ": no such file or directory"},
      {tmp / "file//input", "open " + (tmp / "file//input") + ": not a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusText(Replace(c.path, "data")), c.want);
  }
  // Failed calls must leave no temporary file next to the target either.
  EXPECT_EQ(testsupport::DirectoryNames(tmp / "day05"), std::set<std::string>{"input"});
  EXPECT_EQ(testsupport::DirectoryNames(tmp / "full"), std::set<std::string>{"input"});
}

TEST(ReplaceFileTest, ReadOnlyFileStillRefuses) {
  // The directory would allow a rename; the file itself says no.
  TempDir tmp;
  OpenToAll(tmp.path());
  // Mode 0444 denies writing to the file's owner and to nobody alike, so the case holds with or
  // without root.
  WriteFile(tmp / "input", "protected", 0444);
  const std::string got = Unprivileged([&] { return StatusText(Replace(tmp / "input", "new")); });
  EXPECT_EQ(got, "open " + (tmp / "input") + ": permission denied");
  EXPECT_EQ(ReadFile(tmp / "input"), "protected");
}

TEST(ReplaceFileTest, WritesInPlaceWhenNoTemporaryFileCanBeMade) {
  TempDir tmp;
  OpenToAll(tmp.path());
  MakeDirs(tmp / "day05");
  WriteFile(tmp / "day05/input", "old");
  chmod((tmp / "day05/input").c_str(), 0666);
  // The directory is closed last, after its file exists. Without write permission there no new
  // name can be made, but the file's own mode 0666 still allows writing into it.
  chmod((tmp / "day05").c_str(), 0555);
  EXPECT_EQ(Unprivileged([&] { return StatusText(Replace(tmp / "day05//input", "new")); }), "ok");
  EXPECT_EQ(ReadFile(tmp / "day05/input"), "new");
  EXPECT_EQ(testsupport::DirectoryNames(tmp / "day05"), std::set<std::string>{"input"});
}

}  // namespace
