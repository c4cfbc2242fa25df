#include "cmd/fetch.h"
#include "cmd/fetch_options.h"
#include "cmd/root.h"

namespace cmd {

cli::Command getinputCmd = [] {
  cli::Command c;
  c.use = "getinput";
  c.short_desc = "Retrieve the 'input' file for a day's puzzle.";
  c.action = [](cli::Command& self, const cli::Args&, cli::Io&) {
    return FetchDay(kInputFetch, self);
  };
  return c;
}();

void AttachGetinput() {
  rootCmd.Attach(getinputCmd);
  DeclareFetchOptions(getinputCmd, {"Force overwriting an existing input file.",
                                    "Specify a year to get the input file for.",
                                    "Specify a day to get the input file for."});
}

}  // namespace cmd
