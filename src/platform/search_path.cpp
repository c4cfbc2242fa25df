#include "platform/search_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/sys_error.h"

namespace platform {
namespace {

const char* ShortEscape(unsigned char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\v': return "\\v";
    default: return nullptr;
  }
}

// The program's name as a double-quoted text with backslash escapes.
std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (unsigned char c : name) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (const char* e = ShortEscape(c)) {
      out += e;
    } else if (c < 0x20 || c == 0x7f) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

Error ExecError(std::string_view name, std::string_view reason) {
  return Error("exec: " + QuoteName(name) + ": " + std::string(reason));
}

// 0 when path is a regular file that this process may execute, else the errno
// that says why not.
int CheckExecutable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

std::string JoinEntry(std::string_view dir, std::string_view name) {
  if (dir.empty()) dir = ".";
  std::string out(dir);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace

Status LookPath(std::string_view name, const char* path_list, std::string* full_path) {
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    if (int err = CheckExecutable(path)) {
      return ExecError(name, SystemErrorMessage("stat", path, err));
    }
    *full_path = path;
    return {};
  }
  if (!name.empty() && path_list != nullptr && *path_list != '\0') {
    std::string_view rest(path_list);
    while (true) {
      const size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      std::string candidate = JoinEntry(dir, name);
      if (CheckExecutable(candidate) == 0) {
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
  return LookPath(name, std::getenv("PATH"), full_path);
}

}  // namespace platform
