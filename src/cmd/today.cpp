#include "cmd/root.h"
#include "helpers/helpers.h"

namespace cmd {
namespace {

platform::Status PrintToday(cli::Command&, const cli::Args&, cli::Io& io) {
  // A result that cannot be written is a failure: callers read it from a pipe.
  if (auto err = io.out.Write(helpers::GetTodayDirectory() + "\n")) {
    return platform::Error::Plain(err->message());
  }
  return {};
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
