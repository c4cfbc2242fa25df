#include "platform/clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/env.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

bool IsZoneFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  char magic[4];
  return ::read(fd.get(), magic, sizeof magic) == 4 && std::string_view(magic, 4) == "TZif";
}

// Whether a TZ value names a zone file that can be loaded: a path (after an
// optional leading ':') or a name under the zone database directory, holding
// a zone file. Other values, POSIX rule strings among them, mean UTC.
bool NamesLoadableZone(std::string_view tz) {
  if (!tz.empty() && tz[0] == ':') tz.remove_prefix(1);
  if (tz.empty()) return false;
  if (tz[0] == '/') return IsZoneFile(std::string(tz));
  // Names may not climb out of the zone database.
  if (tz.find("..") != std::string_view::npos) return false;
  const auto dir = GetEnv("TZDIR");
  const std::string base = dir && !dir->empty() ? *dir : "/usr/share/zoneinfo";
  return IsZoneFile(base + "/" + std::string(tz));
}

}  // namespace

LocalDate Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(Now());
  const auto tz = GetEnv("TZ");
  // The C library would read a TZ that names no zone as a rule string; here
  // such a value means UTC, by the calendar's own arithmetic (gmtime_r would be
  // one more import to bind at every start).
  if (tz && !NamesLoadableZone(*tz)) {
    const std::chrono::year_month_day utc{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::from_time_t(now))};
    return {int64_t{static_cast<int>(utc.year())}, int64_t{static_cast<unsigned>(utc.day())}};
  }
  // glibc's localtime_r reads TZ at its first call, and a run does not change TZ: no tzset
  // to bind at every start.
  std::tm parts{};
  localtime_r(&now, &parts);
  return {parts.tm_year + int64_t{1900}, int64_t{parts.tm_mday}};
}

std::chrono::system_clock::time_point Now() {
  return std::chrono::system_clock::from_time_t(std::time(nullptr));
}

}  // namespace platform
