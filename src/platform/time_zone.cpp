/*
 * Decides whether a TZ value leads to a readable file that starts with the zone file signature.
 */
#include "platform/time_zone.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool IsZoneFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char magic[4];
  const bool ok = read(fd, magic, sizeof magic) == 4 && std::string_view(magic, 4) == "TZif";
  close(fd);
  return ok;
}

}  // namespace

bool NamesLoadableZone(std::string_view tz) {
  // A single leading ':' is dropped, so ":UTC" is looked up as "UTC".
  if (!tz.empty() && tz[0] == ':') tz.remove_prefix(1);
  if (tz.empty()) return false;
  if (tz[0] == '/') return IsZoneFile(std::string(tz));
  // Names may not climb out of the zone database.
  if (tz.find("..") != std::string_view::npos) return false;
  const char* dir = std::getenv("TZDIR");
  // An empty TZDIR counts as unset.
  std::string base = dir && *dir ? dir : "/usr/share/zoneinfo";
  return IsZoneFile(base + "/" + std::string(tz));
}

}  // namespace platform
