#include "platform/config_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clean_path.h"

namespace platform {

std::optional<std::string> AccountHomeDir(unsigned uid) {
  // The C library's own hint (sysconf) is this size; the loop below grows it where needed.
  std::vector<char> buf(1024);
  // Entries can outgrow the system's hint; give up past 1 MiB, no real entry is that long.
  constexpr std::size_t kMaxBuffer = std::size_t{1} << 20;
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int rc = getpwuid_r(static_cast<uid_t>(uid), &entry, buf.data(), buf.size(), &found);
    if (rc == ERANGE && buf.size() < kMaxBuffer) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc == EINTR) continue;
    if (rc != 0 || found == nullptr || entry.pw_dir == nullptr || entry.pw_dir[0] == '\0') {
      return std::nullopt;
    }
    return std::string(entry.pw_dir);
  }
}

UserSources ProcessUser() {
  return {GetEnv, [] { return AccountHomeDir(getuid()); }};
}

std::vector<std::string> ConfigDirs(std::string_view app, const UserSources& user) {
  std::vector<std::string> dirs;
  if (const auto config_home = user.env("XDG_CONFIG_HOME"); config_home && !config_home->empty()) {
    dirs.push_back(JoinPath(*config_home, app));
  } else {
    std::optional<std::string> home = user.env("HOME");
    if (!home || home->empty()) home = user.account_home();
    dirs.push_back(JoinPath(home ? *home + "/.config" : std::string("~/.config"), app));
  }
  if (const auto config_dirs = user.env("XDG_CONFIG_DIRS"); config_dirs && !config_dirs->empty()) {
    std::string_view rest = *config_dirs;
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

}  // namespace platform
