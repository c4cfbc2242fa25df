#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's text for an errno value, in lower case: "no such file or directory".
std::string ErrnoText(int errnum);

// "op path: text", or "op: text" when path is empty: "chdir ..: permission denied".
std::string SystemErrorMessage(std::string_view op, std::string_view path, int errnum);

}  // namespace platform
