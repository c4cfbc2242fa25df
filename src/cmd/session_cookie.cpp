#include "cmd/session_cookie.h"

#include "platform/config_dirs.h"
#include "platform/file_system.h"

namespace cmd {

std::optional<std::string_view> SessionToken(std::string_view line, std::string_view host) {
  // The first field rules out most lines of a cookie file at once.
  constexpr std::string_view kStart = "session\t";
  if (line.substr(0, kStart.size()) != kStart) return std::nullopt;
  constexpr size_t kFields = 8;
  std::string_view fields[kFields];
  for (size_t n = 0;; ++n) {
    if (n == kFields) return std::nullopt;  // a ninth field
    const size_t tab = line.find('\t');
    fields[n] = line.substr(0, tab);
    if (tab == std::string_view::npos) {
      // The last field must have index 7, that is, seven tabs in the line; a line with six ends at
      // index 6 and is rejected.
      if (n != kFields - 1 || fields[2] != host) return std::nullopt;
      return fields[1];
    }
    line.remove_prefix(tab + 1);
  }
}

std::vector<std::string> SessionCookiePaths() {
  std::vector<std::string> paths = platform::ConfigDirs("elinks", platform::ProcessUser());
  for (auto& p : paths) p += "/cookies";
  return paths;
}

std::optional<std::string> FindSessionCookie(const std::vector<std::string>& paths,
                                             std::string_view host) {
  std::optional<std::string> token;
  std::string content;
  for (const auto& path : paths) {
    if (platform::ReadRegularFile(path, &content).failed()) continue;
    std::string_view rest = content;
    for (;;) {
      const size_t end = rest.find('\n');
      // The match is a view into content, which the next file's read reuses, so token takes a
      // copy.
      if (auto found = SessionToken(rest.substr(0, end), host)) token.emplace(*found);
      // After a final line feed, rest is empty and gives one more empty line, which SessionToken
      // rejects.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return token;
}

}  // namespace cmd
