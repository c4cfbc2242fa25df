#include "support/fake_elinks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/unique_fd.h"

namespace testsupport {
namespace {

constexpr char kControlVariable[] = "YULEGRAB_FAKE_ELINKS";

// The fake's own side uses plain system calls only: it runs before main, in
// a process that must do nothing else and leave no trace but its records.
std::string Slurp(const std::string& path, bool* found = nullptr) {
  std::string out;
  const platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (found != nullptr) *found = fd.valid();
  if (!fd.valid()) return out;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd.get(), buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool Spill(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void Record(const std::string& path, const std::string& data) {
  const platform::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) _exit(120);
  if (!Spill(fd.get(), data)) _exit(121);
}

void ActAsElinks(const std::string& control, int argc, char** argv) {
  // A parent that never drains its pipes would block us for ever; end instead.
  alarm(60);
  bool stubborn = false;
  Slurp(control + "/stubborn", &stubborn);
  if (stubborn) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) signal(signo, SIG_IGN);
  }
  Record(control + "/pid", std::to_string(getpid()));
  std::string args;
  for (int i = 0; i < argc; ++i) {
    args += argv[i];
    args += '\0';
  }
  char cwd[PATH_MAX];
  struct stat in{}, null{};
  const bool is_null = fstat(0, &in) == 0 && stat("/dev/null", &null) == 0 &&
                       S_ISCHR(in.st_mode) && in.st_rdev == null.st_rdev;
  Record(control + "/cwd", getcwd(cwd, sizeof cwd) ? cwd : "?");
  Record(control + "/stdin", is_null ? "null" : "other");
  Record(control + "/argv", args);

  if (stubborn) {
    // Only SIGKILL (or the alarm) ends this.
    for (;;) pause();
  }
  Spill(2, Slurp(control + "/err-before"));
  const std::string out = Slurp(control + "/out");
  bool paced = false;
  const std::string pace = Slurp(control + "/pace", &paced);
  const long pieces = paced ? std::max(1L, std::atol(pace.c_str())) : 1;
  const long pause = paced ? std::atol(pace.c_str() + pace.find(' ')) : 0;
  const size_t piece = out.size() / static_cast<size_t>(pieces) + 1;
  for (size_t done = 0; done < out.size(); done += piece) {
    if (pause > 0) usleep(static_cast<useconds_t>(pause));
    if (!Spill(1, out.substr(done, piece))) _exit(122);
  }
  Spill(2, Slurp(control + "/err-after"));

  bool found = false;
  const std::string sig = Slurp(control + "/signal", &found);
  if (found) {
    // No core file in the workspace, and a plain "(core dumped)"-free report.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const int signo = std::atoi(sig.c_str());
    signal(signo, SIG_DFL);
    raise(signo);
    _exit(123);
  }
  _exit(std::atoi(Slurp(control + "/exit").c_str()));
}

// glibc hands constructors the program's arguments and environment.
__attribute__((constructor)) void MaybeActAsElinks(int argc, char** argv, char**) {
  const char* control = getenv(kControlVariable);
  if (control == nullptr || *control == '\0') return;
  ActAsElinks(control, argc, argv);
}

}  // namespace

FakeElinks::FakeElinks() : bin_(dir_ / "bin"), control_(dir_ / "control") {
  MakeDirs(bin_);
  MakeDirs(control_);
  LinkAt(bin_ + "/elinks");
}

std::string FakeElinks::EnvEntry() const { return std::string(kControlVariable) + "=" + control_; }

void FakeElinks::LinkAt(const std::string& path) const {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0) << "readlink /proc/self/exe: " << strerror(errno);
  self[n] = '\0';
  ASSERT_EQ(symlink(self, path.c_str()), 0) << "symlink " << path << ": " << strerror(errno);
}

void FakeElinks::SetOutput(const std::string& bytes) const { WriteFile(control_ + "/out", bytes); }

void FakeElinks::SetErrors(const std::string& before, const std::string& after) const {
  WriteFile(control_ + "/err-before", before);
  WriteFile(control_ + "/err-after", after);
}

void FakeElinks::SetExit(int status) const {
  WriteFile(control_ + "/exit", std::to_string(status));
}

void FakeElinks::SetSignal(int signal) const {
  WriteFile(control_ + "/signal", std::to_string(signal));
}

void FakeElinks::SetPace(int pieces, int pause_microseconds) const {
  WriteFile(control_ + "/pace", std::to_string(pieces) + " " + std::to_string(pause_microseconds));
}

void FakeElinks::SetStubborn() const { WriteFile(control_ + "/stubborn", ""); }

void FakeElinks::Reset() const {
  for (const char* name : {"out", "err-before", "err-after", "exit", "signal", "pace", "stubborn",
                           "argv", "cwd", "stdin", "pid"}) {
    unlink((control_ + "/" + name).c_str());
  }
}

void FakeElinks::AllowAnyUser() const {
  EXPECT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  EXPECT_EQ(chmod(bin_.c_str(), 0755), 0);
  EXPECT_EQ(chmod(control_.c_str(), 0777), 0);
}

bool FakeElinks::Ran() const { return Exists(control_ + "/argv"); }

std::vector<std::string> FakeElinks::Argv() const {
  std::vector<std::string> argv;
  if (!Ran()) return argv;
  const std::string all = ReadFile(control_ + "/argv");
  for (size_t start = 0; start < all.size();) {
    const size_t end = all.find('\0', start);
    argv.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return argv;
}

std::string FakeElinks::Cwd() const { return Ran() ? ReadFile(control_ + "/cwd") : ""; }

int FakeElinks::Pid() const {
  bool found = false;
  const std::string pid = Slurp(control_ + "/pid", &found);
  return found && !pid.empty() ? std::atoi(pid.c_str()) : -1;
}

bool FakeElinks::InputWasNull() const { return Ran() && ReadFile(control_ + "/stdin") == "null"; }

}  // namespace testsupport
