#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of one environment variable, if it is set (even to "").
// Code that tests feed a fixed environment takes one of these.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment: the one place that asks the C library.
inline std::optional<std::string> GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace platform
