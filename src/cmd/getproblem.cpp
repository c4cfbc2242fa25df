#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {

cli::Command getproblemCmd = FetchCommand(kProblemFetch);

void AttachGetproblem() {
  rootCmd.Attach(getproblemCmd);
  DeclareFetchOptions(getproblemCmd, kProblemFetch);
}

}  // namespace cmd
