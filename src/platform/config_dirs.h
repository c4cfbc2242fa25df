#pragma once

// Where another application keeps its configuration for the current user,
// and the user's home directory.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace platform {

// The user's home directory: HOME when it is set and not empty, else the
// directory the account database records for the process's real user; none
// when neither yields one.
std::optional<std::string> HomeDir();

// The account database's home directory for uid, if it records a non-empty one.
std::optional<std::string> AccountHomeDir(unsigned uid);

// The configuration directories of the application app for the current user,
// from the environment env and the home directory lookup home_dir (asked only
// when XDG_CONFIG_HOME is unset or empty), in search order, each joined with
// app and cleaned lexically:
//   XDG_CONFIG_HOME if set and not empty, else "~/.config" with "~" replaced by
//   the home directory ("~" stays when there is none);
//   every ":"-separated part of XDG_CONFIG_DIRS, if set and not empty, taken
//   unchanged (empty and relative parts included);
//   "/etc/xdg", then "/etc".
std::vector<std::string> ConfigDirs(std::string_view app, const EnvLookup& env,
                                    const std::function<std::optional<std::string>()>& home_dir);

// The same from the process's environment and home directory.
std::vector<std::string> ConfigDirs(std::string_view app);

}  // namespace platform
