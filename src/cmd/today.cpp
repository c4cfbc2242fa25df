#include "cmd/print_result.h"
#include "cmd/root.h"
#include "helpers/helpers.h"

namespace cmd {
namespace {

platform::Status PrintToday(cli::Command&, const cli::Args&, cli::Io& io) {
  return PrintResult(io, helpers::GetTodayDirectory());
}

}  // namespace

cli::Command todayCmd = [] {
  cli::Command c;
  c.use = "today";
  c.short_desc = "Echo the current day's problem directory";
  c.action = PrintToday;
  return c;
}();

void AttachToday() { rootCmd.Attach(todayCmd); }

}  // namespace cmd
