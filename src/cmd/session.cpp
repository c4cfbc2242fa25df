#include "cmd/root.h"

#include "cmd/config.h"

namespace cmd {
namespace {

platform::Status PrintSession(cli::Command&, const cli::Args&, cli::Io& io) {
  if (auto err = io.out.Write(config.GetText("session") + "\n")) {
    return platform::Error::Plain(err->message());
  }
  return {};
}

}  // namespace

cli::Command sessionCmd = [] {
  cli::Command c;
  c.use = "session";
  c.short_desc = "Echo out your Advent of Code session token";
  c.action = PrintSession;
  return c;
}();

void AttachSession() { rootCmd.Attach(sessionCmd); }

}  // namespace cmd
