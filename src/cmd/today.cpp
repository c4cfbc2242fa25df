/*
 * Prints today's day directory; the clock and the workspace search wait until the command runs.
 */
#include "cmd/line_command.h"
#include "cmd/root.h"
#include "helpers/helpers.h"

namespace cmd {

cli::Command todayCmd = LineCommand("today", "Echo the current day's problem directory",
                                    [] { return helpers::GetTodayDirectory(); });

void AttachToday() { rootCmd.Attach(todayCmd); }

}  // namespace cmd
