/*
 * Sets up the getproblem command with its own options, apart from those of getinput.
 */
#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {

FetchOptions getproblemOptions;
cli::Command getproblemCmd = FetchCommand(kProblemFetch, getproblemOptions);

void AttachGetproblem(bool read_clock) {
  AttachFetchCommand(getproblemCmd, kProblemFetch, &getproblemOptions, read_clock);
}

}  // namespace cmd
