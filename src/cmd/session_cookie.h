#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// The session token in one line of an ELinks cookie file (without its line
// feed): the second field, when the line has exactly eight tab-separated
// fields, the first is exactly "session" and the third exactly host. Nothing
// is trimmed, so a carriage return before the line feed stays in the eighth
// field and does not hurt.
std::optional<std::string_view> SessionToken(std::string_view line, std::string_view host);

// The cookie files to search, in order: "cookies" in each of ELinks'
// configuration directories.
std::vector<std::string> SessionCookiePaths();

// The token from the last matching line of the files in order, if any matched.
// Each file is read whole and split at every line feed; files that can't be
// read, or aren't regular files, are passed over.
std::optional<std::string> FindSessionCookie(const std::vector<std::string>& paths,
                                             std::string_view host);

}  // namespace cmd
