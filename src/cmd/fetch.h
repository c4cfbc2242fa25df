#pragma once

#include <cstdint>
#include <string_view>

#include "cli/command.h"
#include "helpers/site.h"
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
  helpers::Download download;         // how the site's answer is checked
  // The help texts of --force, --year and --day.
  std::string_view force_help;
  std::string_view year_help;
  std::string_view day_help;
};

inline constexpr FetchKind kInputFetch{
    .use = "getinput",
    .short_desc = "Retrieve the 'input' file for a day's puzzle.",
    .file_format_name = "input",
    .refusal = "cowardly refusing to overwrite existing input (use -f to force)",
    .elinks_option = "-source",
    .address_suffix = "/input",
    .download = helpers::Download::kInput,
    .force_help = "Force overwriting an existing input file.",
    .year_help = "Specify a year to get the input file for.",
    .day_help = "Specify a day to get the input file for.",
};

inline constexpr FetchKind kProblemFetch{
    .use = "getproblem",
    .short_desc = "Retrieve a formatted version of the given day's problem.",
    .file_format_name = "problem",
    .refusal = "cowardly refusing to overwrite existing problem (use -f to force)",
    .elinks_option = "-dump",
    .address_suffix = "",
    .download = helpers::Download::kPage,
    .force_help = "Force overwriting an existing problem file.",
    .year_help = "Specify a year to get the problem for.",
    .day_help = "Specify a day to get the problem for.",
};

// Where parsing stores a fetch command's --force, --year and --day.
struct FetchOptions {
  bool force = false;
  int64_t year = 0;
  int64_t day = 0;
};

// The command record of kind: its name, description and an action that reads
// options.
cli::Command FetchCommand(const FetchKind& kind, const FetchOptions& options);

// Attaches cmd to the root command and declares its --force, --year and
// --day, bound to options, the defaults from one reading of the clock (0 and 0
// without it).
void AttachFetchCommand(cli::Command& cmd, const FetchKind& kind, FetchOptions* options,
                        bool read_clock);

// Stores one day's material: refuses to overwrite unless forced, creates the
// day directory, runs ELinks and writes its output.
platform::Status FetchDay(const FetchKind& kind, const FetchOptions& options);

}  // namespace cmd
