#include "platform/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace platform {
namespace {

// The signals that interrupt, then SIGCHLD, which only wakes.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGCHLD};
constexpr int kInterrupting = 3;

// What the handler records, the one process-wide state: set up before the
// handler is installed and cleared after it is gone.
struct Caught {
  volatile sig_atomic_t first = 0;
  volatile sig_atomic_t count = 0;
  volatile sig_atomic_t wake_write = -1;
};
Caught g_caught;

void OnSignal(int signo) {
  const int saved = errno;
  if (signo != SIGCHLD) {
    if (g_caught.first == 0) g_caught.first = signo;
    if (g_caught.count < 2) g_caught.count = g_caught.count + 1;
  }
  // The pipe does not block: when it is full, poll is woken already.
  const char byte = 0;
  if (::write(g_caught.wake_write, &byte, 1) < 0) {
  }
  errno = saved;
}

}  // namespace

InterruptScope::InterruptScope() {
  static_assert(std::size(kSignals) == kCount);
  int fds[2];
  // Without a pipe nothing could wake a poll loop: the signals keep their
  // default action, as outside the scope.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wake_read_ = UniqueFd(fds[0]);
  wake_write_ = UniqueFd(fds[1]);
  g_caught.first = 0;
  g_caught.count = 0;
  g_caught.wake_write = fds[1];

  struct sigaction action {};
  action.sa_handler = OnSignal;
  // One handler at a time; interrupted system calls resume, and poll, which
  // never resumes, is woken through the pipe.
  sigemptyset(&action.sa_mask);
  for (int signo : kSignals) sigaddset(&action.sa_mask, signo);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kCount; ++i) {
    // SIGCHLD is caught even when ignored on entry: ignored, it would have
    // the system reap the child before we could learn how it ended.
    struct sigaction now;
    if (::sigaction(kSignals[i], nullptr, &now) != 0 ||
        (now.sa_handler == SIG_IGN && i < kInterrupting)) {
      continue;
    }
    installed_[i] = ::sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
}

InterruptScope::~InterruptScope() {
  for (int i = 0; i < kCount; ++i) {
    if (installed_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  // No handler of ours can run now.
  g_caught.wake_write = -1;
  const int signo = g_caught.first;
  g_caught.first = 0;
  g_caught.count = 0;
  if (signo == 0) return;
  // sigaction rather than signal(): one C library function fewer to bind at every start.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signo, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signo);
  ::_exit(128 + signo);  // not reached: the default action of these signals ends the process
}

int InterruptScope::caught() const { return g_caught.first; }

bool InterruptScope::repeated() const { return g_caught.count > 1; }

void InterruptScope::ClearWake() const {
  char buffer[64];
  while (::read(wake_read_.get(), buffer, sizeof buffer) > 0) {
  }
}

SignalsHeld::SignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int i = 0; i < kInterrupting; ++i) sigaddset(&set, kSignals[i]);
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace platform
