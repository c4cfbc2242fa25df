#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {

cli::Command getinputCmd = FetchCommand(kInputFetch);

void AttachGetinput() {
  rootCmd.Attach(getinputCmd);
  DeclareFetchOptions(getinputCmd, kInputFetch);
}

}  // namespace cmd
