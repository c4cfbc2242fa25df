#pragma once

#include <cstddef>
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

// Pages of the site's front end (an outage, a rate limit, a login page after
// a redirect), which ELinks also prints with a success status. A puzzle input
// is never an HTML document, and a rendered puzzle page opens with the site's
// own header, never with a status line.
//
// A status line: three digits from kLowestErrorStatus to kHighestErrorStatus,
// one blank, then a reason phrase of letters, blanks, hyphens and apostrophes
// with at least one letter, the line ending there ("503 Service Unavailable").
//
// For the input (ELinks' -source): after leading white space the output
// begins with one of kHtmlStarts in any case, or, white space aside, it is
// one status line. For the page (ELinks' -dump): its first line that is not
// blank is, trimmed, a status line.
inline constexpr std::string_view kHtmlStarts[] = {"<!doctype html", "<html"};
inline constexpr int kLowestErrorStatus = 400;
inline constexpr int kHighestErrorStatus = 599;
// A page's <title> is looked for in its first kTitleWindow bytes and shown cut
// to kTitleLength bytes.
inline constexpr std::size_t kTitleWindow = 4096;
inline constexpr std::size_t kTitleLength = 80;

// Which download an answer is for: the two are checked differently.
enum class Download { kInput, kPage };

// An error when output is one of the known refusals (every run of blanks,
// tabs, CRs and LFs counts as one blank, and white space at either end is
// ignored) or a front-end page of the download's shape. Anything else, the
// empty output included, is material.
platform::Status CheckSiteAnswer(Download download, std::string_view output, int64_t year,
                                 int64_t day);

}  // namespace helpers
