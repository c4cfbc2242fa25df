#pragma once

#include <cstdint>
#include <string_view>

#include "cli/command.h"
#include "helpers/site.h"
#include "platform/error.h"

namespace cmd {

// What getinput and getproblem differ in, their texts included; everything
// else is one procedure. Each command's file holds its own, with its record.
struct FetchKind {
  std::string_view use;  // the command's name
  std::string_view short_desc;
  std::string_view file_format_name;  // "input" or "problem": the file is "<dir>/<name>"
  std::string_view refusal;           // message when the file exists and --force is not given
  std::string_view address_suffix;    // appended to the day's address: "/input" or ""
  helpers::Download download;         // what ELinks is asked for, and how its answer is checked
  // The help texts of --force, --year and --day.
  std::string_view force_help;
  std::string_view year_help;
  std::string_view day_help;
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
// day directory, runs ELinks and writes its output. Running out of memory is
// one more failure, with the same clean-up as the others.
platform::Status FetchDay(const FetchKind& kind, const FetchOptions& options);

}  // namespace cmd
