#pragma once

#include <string>

#include "cli/command.h"
#include "platform/config_registry.h"

namespace cmd {

extern cli::Command rootCmd;
extern cli::Command getinputCmd;
extern cli::Command getproblemCmd;
extern cli::Command sessionCmd;
extern cli::Command todayCmd;

// The --session option's value, then the resolved session token.
extern std::string aocSession;

// The process-wide configuration registry. initConfig gives its key "session"
// the resolved token; nothing else is kept in it.
extern platform::ConfigRegistry config;

// The start-up hook: resolves the session token once per run.
void initConfig(const cli::Invocation& inv);

// The start-up steps that build the command tree, in their order; the tree
// stays as they leave it. A completion request shows no option's default, so
// its tree reads no clock: the zone file would be the largest part of a Tab's
// start-up.
void AttachGetinput(bool read_clock);
void AttachGetproblem(bool read_clock);
void InitRoot();
void AttachSession();
void AttachToday();
void BuildCommandTree(bool completion_request);

// Builds the tree and runs the command line; ends the process with status 1
// after a failure has been reported.
void Execute(int argc, char** argv);

}  // namespace cmd
