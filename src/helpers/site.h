#pragma once

#include <string_view>

namespace helpers {

// The puzzle site's host, fixed at build time. Page addresses and the cookie
// search both use it.
inline constexpr std::string_view kSiteHost = "adventofcode.com";

}  // namespace helpers
