#pragma once

#include <signal.h>

#include "platform/error.h"
#include "platform/unique_fd.h"

namespace platform {

// InterruptScope catches SIGINT, SIGTERM and SIGHUP while it lives. Work that
// can be interrupted (running a child, writing a file) takes the scope as a
// parameter and asks it whether to stop. A signal that is ignored on entry
// stays ignored (nohup). It also catches SIGCHLD, only to wake a wait for a
// child, so that the wait needs no blocking call that a signal cannot end;
// and so that a child is ours to reap even when SIGCHLD was ignored on entry.
//
// When the scope ends it restores the earlier dispositions and, if a signal
// came, raises the first one again with its default action: the process dies
// of it as it would have without the scope, and the shell sees 128 + N.
// Declare the scope before the objects it guards, so that they are cleaned up
// first. One scope at a time; its descriptors keep it from being copied.
class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();

  // The first signal caught, or 0: work that has not begun should not begin,
  // and work under way should stop and undo itself.
  int caught() const;
  // Whether another signal came after the first: stopping should not wait.
  bool repeated() const;
  // Readable, for poll, once a signal has been caught or a child has ended
  // since the last ClearWake(); -1 when the scope could not be set up and
  // catches nothing (poll skips it).
  int wake_fd() const { return wake_read_.get(); }
  // Empties the wake descriptor. Ask caught() after it, not before: a signal
  // is recorded before it wakes.
  void ClearWake() const;

 private:
  static constexpr int kCount = 4;
  struct sigaction previous_[kCount];
  bool installed_[kCount] = {};
  UniqueFd wake_read_;
  UniqueFd wake_write_;
};

// SignalsHeld blocks SIGINT, SIGTERM and SIGHUP while it lives; one that comes
// meanwhile is caught when it ends. A check of caught() and the start of work
// under it leave no moment in which a signal is caught and the work starts
// all the same.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// What work stopped by a caught signal returns. Never shown: the scope's end
// raises the signal.
inline Error InterruptedError() { return Error("interrupted"); }

}  // namespace platform
