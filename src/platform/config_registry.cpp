#include "platform/config_registry.h"

#include "platform/text.h"

namespace platform {

ConfigRegistry::ConfigRegistry(EnvLookup env) : env_(std::move(env)) {}

void ConfigRegistry::SetDefault(std::string_view key, std::string value) {
  entries_[std::string(key)].default_value = std::move(value);
}

void ConfigRegistry::BindOption(std::string_view key, OptionSource option) {
  entries_[std::string(key)].option = std::move(option);
}

void ConfigRegistry::SetOverride(std::string_view key, std::string value) {
  entries_[std::string(key)].override_value = std::move(value);
}

std::string ConfigRegistry::GetText(std::string_view key) const {
  const auto it = entries_.find(key);
  const Entry* entry = it == entries_.end() ? nullptr : &it->second;
  if (entry && entry->override_value) return *entry->override_value;
  if (entry && entry->option) {
    if (auto value = entry->option()) return *value;
  }
  if (env_enabled_ && env_) {
    // An empty variable counts as unset.
    if (auto value = env_(AsciiUpper(key).c_str()); value && !value->empty()) return *value;
  }
  if (entry && entry->default_value) return *entry->default_value;
  return "";
}

}  // namespace platform
