#include "cmd/fetch.h"
#include "cmd/fetch_options.h"
#include "cmd/root.h"

namespace cmd {

cli::Command getproblemCmd = [] {
  cli::Command c;
  c.use = "getproblem";
  c.short_desc = "Retrieve a formatted version of the given day's problem.";
  c.action = [](cli::Command& self, const cli::Args&, cli::Io&) {
    return FetchDay(kProblemFetch, self);
  };
  return c;
}();

void AttachGetproblem() {
  rootCmd.Attach(getproblemCmd);
  DeclareFetchOptions(getproblemCmd, {"Force overwriting an existing problem file.",
                                      "Specify a year to get the problem for.",
                                      "Specify a day to get the problem for."});
}

}  // namespace cmd
