#include "cmd/root.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "cli/complete_request.h"
#include "cli/run.h"
#include "cmd/session_cookie.h"
#include "helpers/site.h"
#include "platform/output.h"

namespace cmd {

std::string aocSession;
platform::ConfigRegistry config;

namespace {

cli::BuiltIns builtIns;  // the front end's own commands, attached last
// Null until InitRoot sets it; initConfig dereferences it, so the hook depends on that step.
const cli::Option* sessionOption = nullptr;

}  // namespace

cli::Command rootCmd = [] {
  cli::Command c;
  c.Describe("yulegrab", "A small Advent of Code Utility",
             "yulegrab is an Advent of Code Utility that will do it's best to help you\n"
             "do Advent of Code puzzles from the command line. \n"
             "\n"
             "Most functions will require your Advent of Code session token to be provided.\n"
             "If you don't provide an environment variable or command line argument contain-\n"
             "ing, it, then yulegrab will try to find it in the default 'cookies' location for \n"
             "the elinks browser.\n");
  return c;
}();

void initConfig(const cli::Invocation& inv) {
  config.SetDefault("session", "");
  const bool given = inv.Given(*sessionOption);
  config.BindOption("session", [given]() -> std::optional<std::string> {
    return given ? std::optional(aocSession) : std::nullopt;
  });
  config.EnableEnvironment();
  // An empty --session on the command line reads as empty here too, so it leads
  // to the cookie search without consulting SESSION.
  if (aocSession.empty()) aocSession = config.GetText("session");
  if (aocSession.empty()) {
    // Finding no cookie is no failure here: the token just stays empty.
    aocSession = FindSessionCookie(SessionCookiePaths(), helpers::kSiteHost).value_or("");
  }
  // The override makes a token found in the cookies visible to readers of config, such as the
  // session command.
  config.SetOverride("session", aocSession);
}

void InitRoot() {
  rootCmd.startup_hooks.push_back(initConfig);
  sessionOption = &rootCmd.persistent_options().AddText(
      "session", "", "", "Advent of Code Session Token", &aocSession);
}

void BuildCommandTree(bool completion_request) {
  AttachGetinput(!completion_request);
  AttachGetproblem(!completion_request);
  InitRoot();
  AttachSession();
  AttachToday();
  cli::AttachBuiltIns(rootCmd, builtIns);
}

void Execute(int argc, char** argv) {
  cli::Args words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bool completion_request = cli::CallsCompletionRequest(words);
  BuildCommandTree(completion_request);
  platform::FdOutput out(STDOUT_FILENO, "/dev/stdout");
  platform::FdOutput err(STDERR_FILENO, "/dev/stderr");
  cli::Io io{out, err};
  int status = 1;
  try {
    status = cli::Run(rootCmd, std::move(words), io);
  } catch (const std::bad_alloc&) {
    // What the run had begun is undone as it unwound (a fetch reports its own
    // failure); the report itself allocates nothing.
    constexpr std::string_view kOutOfMemory = "out of memory\n";
    const iovec line[] = {
        {const_cast<char*>(platform::kErrorLineStart.data()), platform::kErrorLineStart.size()},
        {const_cast<char*>(kOutOfMemory.data()), kOutOfMemory.size()}};
    if (::writev(STDERR_FILENO, line, 2) < 0) {
    }
  }
  // A completion request has written its answer, and what the destructors at exit would
  // do (free the tree) is not worth their 3k instructions to every Tab.
  if (completion_request) ::_exit(status != 0 ? 1 : 0);
  if (status != 0) std::exit(1);
}

}  // namespace cmd
