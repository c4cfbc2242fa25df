/*
 * Prints the token from config, looked up when the command runs, not when it is defined.
 */
#include "cmd/line_command.h"
#include "cmd/root.h"

namespace cmd {

cli::Command sessionCmd = LineCommand("session", "Echo out your Advent of Code session token",
                                      [] { return config.GetText("session"); });

void AttachSession() { rootCmd.Attach(sessionCmd); }

}  // namespace cmd
