#pragma once

#include <string>

#include "cli/option.h"

namespace manpage {

// The words for a default that the program takes from the clock at start-up
// (--year and --day), or null for any other option.
const char* ClockDefault(const cli::Option& option);

// The page's hand-written parts, in roff: what the command records cannot
// say about the workspace, the token and ELinks.
std::string IntroductionRoff();
std::string OptionsIntroductionRoff();
// ENVIRONMENT, FILES, EXIT STATUS, EXAMPLES, DIAGNOSTICS and SEE ALSO.
std::string FixedSectionsRoff();

}  // namespace manpage
