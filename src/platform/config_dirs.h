#pragma once

// Where another application keeps its configuration for the current user.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace platform {

// What the lookup reads of the process: its environment, and the home
// directory that the account database records for its user. The program
// passes ProcessUser(); tests pass fixed ones.
struct UserSources {
  EnvLookup env;
  std::function<std::optional<std::string>()> account_home;
};

// The process's own environment and account database entry.
UserSources ProcessUser();

// The account database's home directory for uid, if it records a non-empty one.
std::optional<std::string> AccountHomeDir(unsigned uid);

// The configuration directories of the application app for the current user,
// in search order, each joined with app and cleaned lexically:
//   XDG_CONFIG_HOME if set and not empty, else "~/.config" with "~" replaced by
//   the home directory: HOME if set and not empty, else the account
//   database's ("~" stays when neither yields one; neither is asked when
//   XDG_CONFIG_HOME decides);
//   every ":"-separated part of XDG_CONFIG_DIRS, if set and not empty, taken
//   unchanged (empty and relative parts included);
//   "/etc/xdg", then "/etc".
std::vector<std::string> ConfigDirs(std::string_view app, const UserSources& user);

}  // namespace platform
