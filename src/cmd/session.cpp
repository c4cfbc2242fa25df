#include "cmd/root.h"

#include "cmd/config.h"
#include "cmd/print_result.h"

namespace cmd {
namespace {

platform::Status PrintSession(cli::Command&, const cli::Args&, cli::Io& io) {
  return PrintResult(io, config.GetText("session"));
}

}  // namespace

cli::Command sessionCmd = [] {
  cli::Command c;
  c.use = "session";
  c.short_desc = "Echo out your Advent of Code session token";
  c.action = PrintSession;
  return c;
}();

void AttachSession() { rootCmd.Attach(sessionCmd); }

}  // namespace cmd
