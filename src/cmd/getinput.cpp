/*
 * Sets up the getinput command, whose action reads getinputOptions by reference after parsing
 * fills it.
 */
#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {

FetchOptions getinputOptions;
cli::Command getinputCmd = FetchCommand(kInputFetch, getinputOptions);

void AttachGetinput(bool read_clock) {
  AttachFetchCommand(getinputCmd, kInputFetch, &getinputOptions, read_clock);
}

}  // namespace cmd
