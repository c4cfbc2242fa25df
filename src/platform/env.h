#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The value of one environment variable, if it is set (even to "").
// Code that tests feed a fixed environment takes one of these.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment: the one place that asks the C library.
inline std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace platform
