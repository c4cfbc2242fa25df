#pragma once

#include <string>

namespace manpage {

// The DIAGNOSTICS section: every message the program reports after "Error:",
// grouped by where it arises, each with what to do about it.
std::string DiagnosticsRoff();

}  // namespace manpage
