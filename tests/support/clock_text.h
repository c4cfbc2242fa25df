#pragma once

#include <ctime>
#include <string>

namespace testsupport {

// Today's year and day of the month in UTC, as the tests run the program with TZ=UTC.
inline std::string UtcYear() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  return std::to_string(t.tm_year + 1900);
}

inline std::string UtcDay() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  return std::to_string(t.tm_mday);
}

}  // namespace testsupport
