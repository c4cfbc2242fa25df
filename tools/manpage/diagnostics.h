#pragma once

#include <string>
#include <vector>

namespace manpage {

// The DIAGNOSTICS section: every message the program reports after "Error:",
// grouped by where it arises, each with what to do about it.
std::string DiagnosticsRoff();

// The messages of that section, as they follow "Error: ", in its order.
std::vector<std::string> DiagnosticMessages();

}  // namespace manpage
