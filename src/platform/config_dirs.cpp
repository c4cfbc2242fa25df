#include "platform/config_dirs.h"

#include <cstdlib>

#include "platform/clean_path.h"
#include "platform/home_dir.h"

namespace platform {
namespace {

std::optional<std::string> EnvVar(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::vector<std::string> ConfigDirs(std::string_view app, const ConfigDirSources& sources) {
  std::vector<std::string> dirs;
  if (sources.xdg_config_home && !sources.xdg_config_home->empty()) {
    dirs.push_back(JoinPath(*sources.xdg_config_home, app));
  } else {
    std::optional<std::string> home;
    if (sources.home_dir) home = sources.home_dir();
    dirs.push_back(JoinPath(home ? *home + "/.config" : std::string("~/.config"), app));
  }
  if (sources.xdg_config_dirs && !sources.xdg_config_dirs->empty()) {
    std::string_view rest = *sources.xdg_config_dirs;
    for (;;) {
      const std::size_t colon = rest.find(':');
      dirs.push_back(JoinPath(rest.substr(0, colon), app));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.push_back(JoinPath("/etc/xdg", app));
  dirs.push_back(JoinPath("/etc", app));
  return dirs;
}

std::vector<std::string> ConfigDirs(std::string_view app) {
  return ConfigDirs(app, ConfigDirSources{EnvVar("XDG_CONFIG_HOME"), EnvVar("XDG_CONFIG_DIRS"),
                                          [] { return HomeDir(); }});
}

}  // namespace platform
