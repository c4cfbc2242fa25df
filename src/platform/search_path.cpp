/*
 * Turns a program name into the path of a file to start. A name with a slash is checked as it
 * stands; any other is joined to each entry of the list until a candidate passes the same check.
 * That check answers with an errno value, which the slash route puts into its message and the
 * search drops before it goes on.
 */
#include "platform/search_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/env.h"
#include "platform/quote.h"

namespace platform {
namespace {

Error ExecError(std::string_view name, std::string_view reason) {
  return Error("exec: " + Quote(name) + ": " + std::string(reason));
}

// 0 when path is a regular file that this process may execute, else the errno
// that says why not.
int CheckExecutable(const std::string& path) {
  // statx, as every stat of the program: one import to bind at start.
  struct statx st;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &st) != 0) return errno;
  if (S_ISDIR(st.stx_mode)) return EISDIR;
  if (!S_ISREG(st.stx_mode)) return EACCES;
  // AT_EACCESS asks for the effective user and group, which exec goes by, not the real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// Trailing slashes go but a lone "/" stays: "/usr/bin//" and "ls" give "/usr/bin/ls", "/" gives
// "/ls".
std::string JoinEntry(std::string_view dir, std::string_view name) {
  if (dir.empty()) dir = ".";
  std::string out(dir);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.back() != '/') out += '/';
  return out += name;
}

}  // namespace

Status LookPath(std::string_view name, const char* path_list, std::string* full_path) {
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    if (int err = CheckExecutable(path))
      return ExecError(name, SystemErrorMessage("stat", path, err));
    *full_path = path;
    return {};
  }
  if (!name.empty() && path_list != nullptr && *path_list != '\0') {
    std::string_view rest(path_list);
    while (true) {
      // Without a further colon substr takes all that is left, so the last entry is still tried.
      // "/bin:" yields "/bin", then an empty entry.
      const size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      std::string candidate = JoinEntry(dir, name);
      if (CheckExecutable(candidate) == 0) {
        // A relative hit ends the search, even if a later absolute entry holds the program too.
        if (candidate.front() != '/') {
          return ExecError(name, "cannot run executable found relative to current directory");
        }
        *full_path = std::move(candidate);
        return {};
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return ExecError(name, "executable file not found in $PATH");
}

Status LookPath(std::string_view name, std::string* full_path) {
  const auto path_list = GetEnv("PATH");
  return LookPath(name, path_list ? path_list->c_str() : nullptr, full_path);
}

}  // namespace platform
