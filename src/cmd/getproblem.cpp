#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {

FetchOptions getproblemOptions;
cli::Command getproblemCmd = FetchCommand(kProblemFetch, getproblemOptions);

void AttachGetproblem() { AttachFetchCommand(getproblemCmd, kProblemFetch, &getproblemOptions); }

}  // namespace cmd
