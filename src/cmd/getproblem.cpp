#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {
namespace {

constexpr FetchKind kProblemFetch{
    .use = "getproblem",
    .short_desc = "Retrieve a formatted version of the given day's problem.",
    .file_format_name = "problem",
    .refusal = "cowardly refusing to overwrite existing problem (use -f to force)",
    .address_suffix = "",
    .download = helpers::Download::kPage,
    .force_help = "Force overwriting an existing problem file.",
    .year_help = "Specify a year to get the problem for.",
    .day_help = "Specify a day to get the problem for.",
};

}  // namespace

FetchOptions getproblemOptions;
cli::Command getproblemCmd = FetchCommand(kProblemFetch, getproblemOptions);

void AttachGetproblem(bool read_clock) {
  AttachFetchCommand(getproblemCmd, kProblemFetch, &getproblemOptions, read_clock);
}

}  // namespace cmd
