#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {

FetchOptions getinputOptions;
cli::Command getinputCmd = FetchCommand(kInputFetch, getinputOptions);

void AttachGetinput() { AttachFetchCommand(getinputCmd, kInputFetch, &getinputOptions); }

}  // namespace cmd
