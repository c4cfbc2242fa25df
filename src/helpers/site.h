#pragma once

#include <cstdint>
#include <string_view>

#include "platform/error.h"

namespace helpers {

// The puzzle site's host, fixed at build time. Page addresses and the cookie
// search both use it.
inline constexpr std::string_view kSiteHost = "adventofcode.com";

// What the site sends instead of the material, with a success status as far
// as ELinks can tell. Each text is written with single blanks, as the output
// reads once its white space is collapsed.
enum class SiteRefusal { kNotLoggedIn, kNotUnlocked, kNoPuzzle };

struct KnownRefusal {
  std::string_view text;
  SiteRefusal refusal;
};

inline constexpr KnownRefusal kSiteRefusals[] = {
    {"Puzzle inputs differ by user. Please log in to get your puzzle input.",
     SiteRefusal::kNotLoggedIn},
    {"Please don't repeatedly request this endpoint before it unlocks! The calendar countdown is "
     "synchronized with the server time; the link will be enabled on the calendar the instant "
     "this puzzle becomes available.",
     SiteRefusal::kNotUnlocked},
    {"404 Not Found", SiteRefusal::kNoPuzzle},
};

// An error when output, as a whole, is one of the site's refusals: every run
// of blanks, tabs, CRs and LFs counts as one blank, and white space at either
// end is ignored. Anything else, the empty output included, is material.
platform::Status CheckSiteAnswer(std::string_view output, int64_t year, int64_t day);

}  // namespace helpers
