#pragma once

// The clock, the local date, and the time zone that TZ names.

#include <chrono>
#include <cstdint>

namespace platform {

struct LocalDate {
  int64_t year;
  int64_t day;  // of the month
};

// Reads the clock once and gives the date in the local time zone: the zone that
// TZ names when it names a loadable zone file, UTC when TZ is empty or names
// none, and the system's local-time setting when TZ is unset.
LocalDate Today();

// Reads the clock once: the moment now, whatever the time zone.
std::chrono::system_clock::time_point Now();

}  // namespace platform
