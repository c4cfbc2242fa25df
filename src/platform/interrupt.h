#pragma once

#include <signal.h>

#include "platform/error.h"
#include "platform/unique_fd.h"

namespace platform {

// InterruptScope catches SIGINT, SIGTERM and SIGHUP while it lives, so that a
// fetch can end its child and remove its temporary file before the process
// dies. A signal that is ignored on entry stays ignored (nohup). The handler
// only records the first signal and wakes the poll loop through a self-pipe.
//
// When the scope ends it restores the earlier dispositions and, if a signal
// came, raises it again with its default action: the process dies of it as
// it would have without the scope, and the shell sees 128 + N. Declare the
// scope before the objects it guards, so that they are cleaned up first.
// One scope at a time.
class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  static constexpr int kCount = 3;
  struct sigaction previous_[kCount];
  bool installed_[kCount] = {};
  UniqueFd wake_read_;
  UniqueFd wake_write_;
};

// The first signal caught in the current scope, or 0: work that has not begun
// should not begin, and work under way should stop and undo itself.
int InterruptCaught();

// What work stopped by a caught signal returns. Never shown: the scope's end
// raises the signal.
inline Error InterruptedError() { return Error("interrupted"); }

// A descriptor that is readable once a signal has been caught, for poll;
// -1 outside a scope (poll skips it).
int InterruptWakeFd();

}  // namespace platform
