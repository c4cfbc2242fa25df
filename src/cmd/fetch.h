#pragma once

#include <string_view>

#include "cli/command.h"
#include "platform/error.h"

namespace cmd {

// What getinput and getproblem differ in, their texts included; everything
// else is one procedure.
struct FetchKind {
  std::string_view use;               // the command's name
  std::string_view short_desc;
  std::string_view file_format_name;  // "input" or "problem": the file is "<dir>/<name>"
  std::string_view refusal;           // message when the file exists and --force is not given
  std::string_view elinks_option;     // "-source" or "-dump"
  std::string_view address_suffix;    // appended to the day's address: "/input" or ""
  // The help texts of --force, --year and --day.
  std::string_view force_help;
  std::string_view year_help;
  std::string_view day_help;
};

inline constexpr FetchKind kInputFetch{
    "getinput",
    "Retrieve the 'input' file for a day's puzzle.",
    "input",
    "cowardly refusing to overwrite existing input (use -f to force)",
    "-source",
    "/input",
    "Force overwriting an existing input file.",
    "Specify a year to get the input file for.",
    "Specify a day to get the input file for.",
};

inline constexpr FetchKind kProblemFetch{
    "getproblem",
    "Retrieve a formatted version of the given day's problem.",
    "problem",
    "cowardly refusing to overwrite existing problem (use -f to force)",
    "-dump",
    "",
    "Force overwriting an existing problem file.",
    "Specify a year to get the problem for.",
    "Specify a day to get the problem for.",
};

// The command record of kind: its name, description and action.
cli::Command FetchCommand(const FetchKind& kind);

// Declares --force, --year and --day on cmd, the defaults from one reading of
// the clock.
void DeclareFetchOptions(cli::Command& cmd, const FetchKind& kind);

// Stores one day's material: reads force/year/day from cmd's options, refuses
// to overwrite unless forced, creates the day directory, runs ELinks and
// writes its output.
platform::Status FetchDay(const FetchKind& kind, cli::Command& cmd);

}  // namespace cmd
