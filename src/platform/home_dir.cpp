/*
 * Looks up a home directory in the environment and, failing that, in the account database through
 * a buffer that grows until the entry fits.
 */
#include "platform/home_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

std::optional<std::string> AccountHomeDir(unsigned uid) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  // Entries can outgrow the system's hint; give up past 1 MiB, no real entry is that long.
  constexpr std::size_t kMaxBuffer = std::size_t{1} << 20;
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int rc = getpwuid_r(static_cast<uid_t>(uid), &entry, buf.data(), buf.size(), &found);
    // ERANGE means the entry did not fit: 1024 bytes become 2048 and so on. Once the buffer has
    // reached 1 MiB, ERANGE falls through to the empty result below.
    if (rc == ERANGE && buf.size() < kMaxBuffer) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc == EINTR) continue;
    // An unknown uid gives rc 0 with found null, so rc alone does not prove success.
    if (rc != 0 || found == nullptr || entry.pw_dir == nullptr || entry.pw_dir[0] == '\0') {
      return std::nullopt;
    }
    return std::string(entry.pw_dir);
  }
}

std::optional<std::string> HomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::string(home);
  }
  return AccountHomeDir(getuid());
}

}  // namespace platform
