#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <new>
#include <utility>

#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/search_path.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace platform {
namespace {

// Moves fd above the standard streams, so that setting up the child's 0, 1
// and 2 can never overwrite one of our own descriptors (which happens when
// this process was started with a standard stream closed).
UniqueFd AboveStdio(UniqueFd fd) {
  if (!fd.valid() || fd.get() > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (moved < 0) return UniqueFd();
  return UniqueFd(moved);
}

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

Status MakePipe(Pipe* p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Error(SystemErrorMessage("pipe", "", errno));
  p->read_end = AboveStdio(UniqueFd(fds[0]));
  p->write_end = AboveStdio(UniqueFd(fds[1]));
  if (!p->read_end.valid() || !p->write_end.valid()) {
    return Error(SystemErrorMessage("fcntl", "", errno));
  }
  return {};
}

using Clock = std::chrono::steady_clock;

// How long a child asked to end (SIGTERM) gets before it is killed.
constexpr std::chrono::milliseconds kGrace{2000};

// poll's timeout until deadline, rounded up so that a wait never ends early:
// 0 once the deadline has passed.
int PollTimeout(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Makes this process the reaper of its descendants' orphans while it lives,
// so that what the child forks and leaves behind comes to us, to be reaped
// with the child's group; the earlier setting comes back at its end.
class OrphansComeHere {
 public:
  OrphansComeHere() {
    int earlier = 0;
    set_ = ::prctl(PR_GET_CHILD_SUBREAPER, &earlier) == 0 && earlier == 0 &&
           ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  }
  ~OrphansComeHere() {
    if (set_) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  OrphansComeHere(const OrphansComeHere&) = delete;
  OrphansComeHere& operator=(const OrphansComeHere&) = delete;

 private:
  bool set_ = false;
};

// Child owns a started child process, the leader of a session and process
// group of its own, until the child and every process of its group have been
// reaped. Whatever ends the child, the group is killed before the child is
// reaped: while its leader is unreaped the group's id cannot be reused.
class Child {
 public:
  Child(pid_t pid, const std::string& path) : pid_(pid), path_(path) {}
  ~Child() {
    if (pid_ > 0) End(nullptr);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Whether the child has exited (it is left unreaped for End).
  Status Exited(bool* exited) {
    siginfo_t info{};
    const id_t id = static_cast<id_t>(pid_);
    int rc;
    while ((rc = ::waitid(P_PID, id, &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {
    }
    if (rc < 0) return Error(SystemErrorMessage("wait", path_, errno));
    *exited = info.si_pid == pid_;
    return {};
  }

  // Asks the child's group to end (SIGTERM) and waits until the child has
  // exited, kGrace has passed or a second signal has reached us; whatever is
  // left then is killed by End. SIGCHLD and the signals wake the poll.
  void Stop(const InterruptScope& interrupt) {
    // Once reaped, pid_ is -1, and kill(1, ...) would reach init.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    const Clock::time_point deadline = Clock::now() + kGrace;
    pollfd wake{interrupt.wake_fd(), POLLIN, 0};
    for (bool exited = false; Exited(&exited).ok() && !exited && !interrupt.repeated();) {
      int timeout = PollTimeout(deadline);
      if (timeout == 0) return;
      // Without a wake descriptor nothing ends the pause but its timeout.
      if (wake.fd < 0) timeout = std::min(timeout, 10);
      if (::poll(&wake, 1, timeout) > 0) interrupt.ClearWake();
    }
  }

  // Kills what is left of the group, reaps the child (how it ended in *how,
  // when given) and then each process of its group that was passed on to us,
  // until none is left. waitid alone, as in Exited: one import to bind at start.
  void End(siginfo_t* how) {
    if (pid_ <= 0) return;
    const int saved = errno;
    const id_t id = static_cast<id_t>(pid_);
    ::kill(-pid_, SIGKILL);
    siginfo_t info{};
    while (::waitid(P_PID, id, &info, WEXITED) < 0 && errno == EINTR) {
    }
    if (how != nullptr) *how = info;
    while (::waitid(P_PGID, id, &info, WEXITED) == 0 || errno == EINTR) {
    }
    pid_ = -1;
    errno = saved;
  }

 private:
  pid_t pid_;
  const std::string& path_;
};

// The attributes and file actions of one spawn, destroyed on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    attr_ok_ = ::posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attr_ok_) ::posix_spawnattr_destroy(&attr_);
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0 or an errno value.
  int Prepare(int in, int out, int err) {
    if (!attr_ok_ || !actions_ok_) return ENOMEM;
    // The child starts with no signal blocked, whatever this process blocks
    // (the signals held around the spawn included). Caught signals start at
    // their default action and ignored ones stay ignored, as posix_spawn does.
    sigset_t none;
    sigemptyset(&none);
    if (int rc = ::posix_spawnattr_setsigmask(&attr_, &none)) return rc;
    // A session of its own: a group that can be signalled whole, and no
    // controlling terminal, so that the terminal's Ctrl-C and hangup reach
    // us alone and nothing of the child is ever stopped by reading or
    // setting the terminal from the background.
    if (int rc = ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID)) {
      return rc;
    }
    // dup2 clears close-on-exec on the copies; every other descriptor of ours
    // is close-on-exec and so stays out of the child.
    if (int rc = ::posix_spawn_file_actions_adddup2(&actions_, in, STDIN_FILENO)) return rc;
    if (int rc = ::posix_spawn_file_actions_adddup2(&actions_, out, STDOUT_FILENO)) return rc;
    if (int rc = ::posix_spawn_file_actions_adddup2(&actions_, err, STDERR_FILENO)) return rc;
    return 0;
  }
  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
  bool attr_ok_ = false;
  bool actions_ok_ = false;
};

// How much of the child's standard error is kept: enough for its messages.
constexpr size_t kErrorsKept = 4096;

// The time a run may take, counted while this process runs or waits but not
// while it is stopped (Ctrl-Z, SIGSTOP): each wait asks for at most kSlice
// and is charged at most that, plus kSlack for the work between two waits,
// however long it took.
class RunningTime {
 public:
  explicit RunningTime(std::chrono::milliseconds limit) : left_(limit) {}

  // Charges the time since the last call: the next wait's poll timeout, 0
  // once the limit is spent.
  int NextWait() {
    const Clock::time_point now = Clock::now();
    left_ -= std::min<Clock::duration>(now - last_, asked_ + kSlack);
    last_ = now;
    asked_ = std::clamp<Clock::duration>(left_, Clock::duration::zero(), kSlice);
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(asked_).count());
  }

 private:
  static constexpr Clock::duration kSlice = std::chrono::milliseconds(100);
  static constexpr Clock::duration kSlack = std::chrono::milliseconds(50);
  Clock::duration left_;
  Clock::time_point last_ = Clock::now();
  Clock::duration asked_ = kSlice;
};

// Standard output as it comes, in blocks of kBlock bytes, so that what is
// kept is never copied or held twice while it grows.
class Kept {
 public:
  // How much the next read may bring: the room left in the last block.
  size_t Room() {
    if (blocks_.empty() || blocks_.back().size() == kBlock) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlock);
    }
    return kBlock - blocks_.back().size();
  }
  void Append(const char* data, size_t n) {
    blocks_.back().append(data, n);
    size_ += n;
  }
  size_t size() const { return size_; }
  // The whole output in one string; the blocks are given up one by one.
  std::string Join() {
    if (blocks_.size() == 1) return std::move(blocks_[0]);
    std::string out;
    out.reserve(size_);
    for (std::string& block : blocks_) {
      out += block;
      std::string().swap(block);
    }
    return out;
  }

 private:
  static constexpr size_t kBlock = 1 << 20;
  std::vector<std::string> blocks_;
  size_t size_ = 0;
};

// How a run's reading ended: everything read, or stopped short by a signal or
// one of the limits.
enum class Ended { kDone, kInterrupted, kTimedOut, kTooMuch, kStuck };

Status EndedBy(Ended why, Ended* ended) {
  *ended = why;
  return {};
}

// Reads both streams of the child until it has exited and what it wrote has
// been read, or until a signal or one of limits stops the run. Standard
// output goes to *kept, the first kErrorsKept bytes of standard error to
// *errors. Fails when a read, poll or wait fails. The child's exit is seen
// before the time left is: a run that has ended is never one that timed out.
Status Drain(UniqueFd& out, UniqueFd& err, Child& child, const std::string& path,
             const InterruptScope& interrupt, const RunLimits& limits, Kept* kept,
             std::string* errors, Ended* ended) {
  RunningTime time(limits.after);
  char buffer[64 * 1024];
  pollfd fds[3] = {
      {out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}, {interrupt.wake_fd(), POLLIN, 0}};
  for (;;) {
    // A signal caught before the wake descriptor was last emptied shows here;
    // a later one wakes the poll.
    if (interrupt.caught() != 0) return EndedBy(Ended::kInterrupted, ended);
    bool exited = false;
    if (Status s = child.Exited(&exited); s.failed()) return s;
    // Once it has exited, what it wrote is all in the pipes: read it without
    // waiting, for whatever it left behind may hold them open for ever.
    int timeout = time.NextWait();
    const bool time_left = timeout > 0;
    if (exited) timeout = 0;
    // Without a wake descriptor nothing ends the pause but its timeout.
    if (fds[2].fd < 0) timeout = std::min(timeout, 10);
    if (::poll(fds, 3, timeout) < 0) {
      if (errno == EINTR) continue;
      return Error(SystemErrorMessage("poll", "output of " + path, errno));
    }
    if (fds[2].revents != 0) interrupt.ClearWake();
    bool read_any = false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      size_t most = sizeof buffer;
      if (i == 0) {
        // One byte past the limit is enough to know that it was passed.
        const size_t allowed = limits.most_output - kept->size();
        most = std::min({most, kept->Room(), allowed == SIZE_MAX ? allowed : allowed + 1});
      }
      const ssize_t n = ::read(fds[i].fd, buffer, most);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return Error(SystemErrorMessage("read", "output of " + path, errno));
      }
      read_any = true;
      if (n == 0) {
        (i == 0 ? out : err).Reset();
        fds[i].fd = -1;  // poll skips negative descriptors
      } else if (i == 0) {
        kept->Append(buffer, static_cast<size_t>(n));
        if (kept->size() > limits.most_output) return EndedBy(Ended::kTooMuch, ended);
      } else if (errors->size() < kErrorsKept) {
        errors->append(buffer, std::min(static_cast<size_t>(n), kErrorsKept - errors->size()));
        if (!limits.stuck_sign.empty() && errors->find(limits.stuck_sign) != std::string::npos) {
          return EndedBy(Ended::kStuck, ended);
        }
      }
    }
    if (exited && !read_any) return EndedBy(Ended::kDone, ended);
    // Still running once its time is spent, whatever it writes meanwhile.
    if (!exited && !time_left) return EndedBy(Ended::kTimedOut, ended);
  }
}

// How a child ended: "exit status 3", "signal: killed",
// "signal: segmentation fault (core dumped)". Waited for with WEXITED, it has
// exited (CLD_EXITED) or died of a signal (CLD_KILLED, CLD_DUMPED).
std::string DescribeTermination(const siginfo_t& how) {
  if (how.si_code == CLD_EXITED) return "exit status " + std::to_string(how.si_status);
  const int sig = how.si_status;
  const char* description = ::sigdescr_np(sig);
  std::string out = "signal: ";
  out += description != nullptr ? AsciiLower(description) : "signal " + std::to_string(sig);
  if (how.si_code == CLD_DUMPED) out += " (core dumped)";
  return out;
}

// CaptureOutput itself, but for running out of memory.
Status Capture(const std::string& path, std::vector<std::string> argv, const RunLimits& limits,
               const InterruptScope& interrupt, std::string* output, std::string* errors) {
  UniqueFd null_in = AboveStdio(UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
  if (!null_in.valid()) return Error(SystemErrorMessage("open", "/dev/null", errno));
  Pipe out, err;
  if (Status s = MakePipe(&out); s.failed()) return s;
  if (Status s = MakePipe(&err); s.failed()) return s;

  SpawnSetup setup;
  if (int rc = setup.Prepare(null_in.get(), out.write_end.get(), err.write_end.get())) {
    return Error(SystemErrorMessage("fork/exec", path, rc));
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // posix_spawn takes char*: our own copies give it that without a cast.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  Kept kept;
  std::string kept_errors;
  kept_errors.reserve(kErrorsKept);

  // Declared before the child, so that it lasts until its group is reaped.
  const OrphansComeHere orphans;
  pid_t pid = -1;
  {
    // Nothing is started once the run is being interrupted; a signal that
    // comes after this check is caught once the child runs, and ends it.
    const SignalsHeld held;
    if (interrupt.caught() != 0) return InterruptedError();
    if (int rc = ::posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), args.data(),
                               environ)) {
      return Error(SystemErrorMessage("fork/exec", path, rc));
    }
  }
  Child child(pid, path);
  // Only the child may hold the write ends now, so that its exit ends the reads.
  null_in.Reset();
  out.write_end.Reset();
  err.write_end.Reset();

  Ended ended = Ended::kDone;
  const Status drained = Drain(out.read_end, err.read_end, child, path, interrupt, limits, &kept,
                               &kept_errors, &ended);
  if (drained.failed()) return drained;
  if (ended != Ended::kDone) {
    // Our ends close first: a child that flushes on SIGTERM must not block.
    out.read_end.Reset();
    err.read_end.Reset();
    child.Stop(interrupt);
    if (interrupt.caught() != 0) return InterruptedError();
    const std::string_view message = ended == Ended::kTimedOut  ? limits.timed_out
                                     : ended == Ended::kTooMuch ? limits.too_much
                                                                : limits.stuck;
    return Error(std::string(message));
  }
  siginfo_t how{};
  child.End(&how);
  if (errors != nullptr) *errors = std::move(kept_errors);
  if (how.si_code != CLD_EXITED || how.si_status != 0) return Error(DescribeTermination(how));
  *output = kept.Join();
  return {};
}

}  // namespace

Status CaptureOutput(const std::string& path, std::vector<std::string> argv,
                     const RunLimits& limits, const InterruptScope& interrupt, std::string* output,
                     std::string* errors) {
  // Running out of memory is one more failure: the child's group has been
  // ended and reaped by the time the exception is caught here, and what was
  // kept has been given back.
  try {
    return Capture(path, std::move(argv), limits, interrupt, output, errors);
  } catch (const std::bad_alloc&) {
    return Error(SystemErrorMessage("read", "output of " + path, ENOMEM));
  }
}

Status RunCaptured(std::string_view name, const std::vector<std::string>& args,
                   const RunLimits& limits, const InterruptScope& interrupt, std::string* output,
                   std::string* errors) {
  std::string path;
  if (Status s = LookPath(name, &path); s.failed()) return s;
  std::vector<std::string> argv{std::string(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  return CaptureOutput(path, std::move(argv), limits, interrupt, output, errors);
}

}  // namespace platform
