#pragma once

#include "cli/command.h"

namespace testsupport {

// Sets every option of the tree under cmd back to its default. A process runs
// its tree once, and its variables start at the defaults when the options are
// declared; a test or fuzzer that runs one tree again and again in one
// process starts each run so.
inline void ResetOptionValues(const cli::Command& cmd) {
  // A default's own text always converts.
  for (const cli::Option& o : cmd.local_options().all()) (void)o.Set(o.default_text());
  for (const cli::Option& o : cmd.persistent_options().all()) (void)o.Set(o.default_text());
  for (const cli::Command* c : cmd.children()) ResetOptionValues(*c);
}

}  // namespace testsupport
