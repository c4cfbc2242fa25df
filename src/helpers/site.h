#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/error.h"

namespace helpers {

// The puzzle site's host, fixed at build time. Page addresses and the cookie
// search both use it.
inline constexpr std::string_view kSiteHost = "adventofcode.com";

// Which download an answer is for: the two are checked differently.
enum class Download { kInput, kPage };

// What the messages call the material of a download: "input" or "page".
constexpr std::string_view DownloadNoun(Download download) {
  return download == Download::kInput ? "input" : "page";
}

// ELinks prints what the site sent with a success status, whatever it was: a
// refusal in the site's own words, a page or the own words of a front end (an
// outage, a rate limit, a login page after a redirect), data it did not
// decode, or a transfer cut short. CheckSiteAnswer returns the error for each
// of these, and success only for what can be the puzzle material of year and
// day: for the input, text that ends with a line break; for the page (ELinks'
// -dump), a rendering that holds the day's title and no other year's links.
// A cut that falls exactly at a line end cannot be told from a whole input.
// now, the moment of the fetch, dates the refusal of a puzzle not unlocked yet.
platform::Status CheckSiteAnswer(Download download, std::string_view output, int64_t year,
                                 int64_t day, std::chrono::system_clock::time_point now);

}  // namespace helpers
