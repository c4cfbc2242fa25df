/*
 * Splits a path at its slashes, keeps the surviving components as views into the caller's text,
 * and joins them again with single slashes.
 */
#include "platform/clean_path.h"

#include <vector>

namespace platform {

std::string CleanPath(std::string_view path) {
  const bool rooted = !path.empty() && path.front() == '/';
  std::vector<std::string_view> kept;
  // Leading ".." components of a relative path can't be cancelled any more.
  std::size_t fixed = 0;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // The first fixed entries of kept are ".." and must stay: in "a/../../b" the first ".."
      // removes a, the second is kept, and the result is "../b".
      if (kept.size() > fixed) {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(part);
        ++fixed;
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  // Going on with an empty dir would put a slash first and make a relative name rooted.
  if (dir.empty()) return CleanPath(name);
  std::string joined(dir);
  joined += '/';
  joined += name;
  return CleanPath(joined);
}

}  // namespace platform
