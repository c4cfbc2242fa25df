#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace testsupport {

// An environment of exactly these variables, for code that takes a platform::EnvLookup.
inline platform::EnvLookup FixedEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    const auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace testsupport
