#pragma once

#include <cstdint>
#include <string>

namespace helpers {

// The nearest directory, from the working directory upwards, that holds an
// entry named "go.mod". Leaves the working directory there. Any failure ends
// the process with one "Error:" line and exit status 1.
std::string FindAocRootDirectory();

// "<root>/<year>/day<day, two digits>/" under the workspace root found anew.
std::string GetDayDirectory(int64_t year, int64_t day);

// The day directory of today's local date.
std::string GetTodayDirectory();

// "https://<host>/<year>/day/<day>".
std::string GetDayUrl(int64_t year, int64_t day);

}  // namespace helpers
