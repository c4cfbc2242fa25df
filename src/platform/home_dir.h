#pragma once

#include <optional>
#include <string>

namespace platform {

// The user's home directory: HOME when it is set and not empty, else the
// directory the account database records for the process's real user; none
// when neither yields one.
std::optional<std::string> HomeDir();

// The account database's home directory for uid, if it records a non-empty one.
std::optional<std::string> AccountHomeDir(unsigned uid);

}  // namespace platform
