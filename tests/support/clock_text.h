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

// "<year>/day<day>" as the program names a day directory under the root: a
// one-digit day gets a leading zero. year and day are decimal texts.
inline std::string DayPath(const std::string& year, const std::string& day) {
  return year + "/day" + (day.size() == 1 ? "0" : "") + day;
}

// Today's UTC date: the year and the day of the month in decimal, unpadded.
struct UtcDate {
  std::string year;
  std::string day;

  // The day directory below a workspace root: "2024/day05/".
  std::string DayDirectory() const { return DayPath(year, day) + "/"; }
};

inline UtcDate UtcDateAt(std::time_t when) {
  std::tm t{};
  gmtime_r(&when, &t);
  return {std::to_string(t.tm_year + 1900), std::to_string(t.tm_mday)};
}

inline UtcDate UtcToday() { return UtcDateAt(std::time(nullptr)); }

// The text to expect from a run that started after `before` was read: the
// program reads its clock once, so when midnight passes during the run it may
// show the date after the run instead. want(after) when got is that text,
// else want(before).
template <typename Want>
std::string ForDateOfRun(const std::string& got, const UtcDate& before, Want want) {
  std::string late = want(UtcToday());
  return got == late ? late : want(before);
}

}  // namespace testsupport
