#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

#include "platform/time_zone.h"

namespace platform {

LocalDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  const char* tz = std::getenv("TZ");
  // The C library would read a TZ that names no zone as a rule string; here
  // such a value means UTC.
  if (tz && !NamesLoadableZone(tz)) {
    gmtime_r(&now, &parts);
  } else {
    tzset();
    localtime_r(&now, &parts);
  }
  return {parts.tm_year + int64_t{1900}, parts.tm_mon + int64_t{1}, int64_t{parts.tm_mday}};
}

}  // namespace platform
