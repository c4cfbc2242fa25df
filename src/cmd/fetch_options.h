#pragma once

#include "cli/command.h"

namespace cmd {

// Declares --force, --year and --day on cmd, the defaults from one reading of
// the clock. The help texts name the file that the command stores.
struct FetchOptionTexts {
  const char* force;
  const char* year;
  const char* day;
};
void DeclareFetchOptions(cli::Command& cmd, const FetchOptionTexts& texts);

}  // namespace cmd
