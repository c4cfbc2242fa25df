#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace platform {

// ConfigRegistry is a key/value store of text settings with several sources.
// Reading a key takes the first source that has a value:
//   1. the explicit override;
//   2. the bound command-line option, if it appeared on the command line, even
//      with an empty value;
//   3. with the environment lookup switched on, the variable named after the
//      key in upper case, if it is set and not empty;
//   4. the default;
// and a key without any value reads as the empty text. Keys match exactly.
class ConfigRegistry {
 public:
  // Yields an option's value if it appeared on the command line, none otherwise.
  using OptionSource = std::function<std::optional<std::string>()>;
  // Reads the environment through env: the process's, or a test's fixed table.
  explicit ConfigRegistry(EnvLookup env = GetEnv);

  void SetDefault(std::string_view key, std::string value);
  void BindOption(std::string_view key, OptionSource option);
  void EnableEnvironment() { env_enabled_ = true; }
  void SetOverride(std::string_view key, std::string value);

  std::string GetText(std::string_view key) const;

 private:
  struct Entry {
    std::optional<std::string> override_value;
    OptionSource option;
    std::optional<std::string> default_value;
  };

  EnvLookup env_;
  bool env_enabled_ = false;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
