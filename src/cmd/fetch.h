#pragma once

#include <string_view>

#include "cli/command.h"
#include "platform/error.h"

namespace cmd {

// What getinput and getproblem differ in; everything else is one procedure.
struct FetchKind {
  std::string_view file_format_name;  // "input" or "problem": the file is "<dir>/<name>"
  std::string_view refusal;           // message when the file exists and --force is not given
  std::string_view elinks_option;     // "-source" or "-dump"
  std::string_view address_suffix;    // appended to the day's address: "/input" or ""
};

inline constexpr FetchKind kInputFetch{
    "input", "cowardly refusing to overwrite existing input (use -f to force)", "-source",
    "/input"};
inline constexpr FetchKind kProblemFetch{
    "problem", "cowardly refusing to overwrite existing problem (use -f to force)", "-dump", ""};

// Stores one day's material: reads force/year/day from cmd's options, refuses
// to overwrite unless forced, creates the day directory, runs ELinks and
// writes its output.
platform::Status FetchDay(const FetchKind& kind, cli::Command& cmd);

}  // namespace cmd
