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
  if (auto value = entry && entry->option ? entry->option() : std::nullopt) return *value;
  // An empty variable counts as unset.
  if (auto value = env_enabled_ && env_ ? env_(AsciiUpper(key)) : std::nullopt;
      value && !value->empty()) {
    return *value;
  }
  return entry && entry->default_value ? *entry->default_value : "";
}

}  // namespace platform
