#include "cmd/fetch.h"
#include "cmd/root.h"

namespace cmd {
namespace {

constexpr FetchKind kInputFetch{
    .use = "getinput",
    .short_desc = "Retrieve the 'input' file for a day's puzzle.",
    .file_format_name = "input",
    .refusal = "cowardly refusing to overwrite existing input (use -f to force)",
    .address_suffix = "/input",
    .download = helpers::Download::kInput,
    .force_help = "Force overwriting an existing input file.",
    .year_help = "Specify a year to get the input file for.",
    .day_help = "Specify a day to get the input file for.",
};

}  // namespace

FetchOptions getinputOptions;
cli::Command getinputCmd = FetchCommand(kInputFetch, getinputOptions);

void AttachGetinput(bool read_clock) {
  AttachFetchCommand(getinputCmd, kInputFetch, &getinputOptions, read_clock);
}

}  // namespace cmd
