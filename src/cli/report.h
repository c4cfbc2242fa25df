#pragma once

#include <string_view>

#include "cli/command.h"

namespace cli {

// Writes the error report to io.err. When the failure came from the selection
// itself (selected false), a hint to run --help follows; otherwise the usage
// block of the selected command and an empty line.
void ReportError(Io& io, Command& cmd, std::string_view message, bool selected);

// The one "Error:" line of a failure that is reported without usage.
void ReportPlainError(Io& io, std::string_view message);

}  // namespace cli
