#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// LookPath finds the program name on the search path list path_list (the
// value of PATH; null when PATH is unset). Entries are tried in order, an empty
// one meaning "."; the first entry holding an executable regular file named
// name decides. A name holding a slash is not looked up: it is checked as it
// is. On success *full_path is the file to start. Failures:
//   exec: "name": executable file not found in $PATH
//   exec: "name": cannot run executable found relative to current directory
//   exec: "name": <why the named file cannot run>  (names with a slash)
Status LookPath(std::string_view name, const char* path_list, std::string* full_path);

// The same with the process's own PATH.
Status LookPath(std::string_view name, std::string* full_path);

}  // namespace platform
