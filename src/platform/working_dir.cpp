/*
 * Tells where the process is by comparing device and inode numbers instead of path text, so two
 * spellings of one directory count as equal. WorkingDirectory and AtFileSystemRoot both do this
 * through Identify and SameFile. AtFileSystemRoot has no way to report an error, so a failed
 * lookup there reads as "not the root".
 */
#include "platform/working_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/env.h"

namespace platform {
namespace {

// statx for every stat, as in file_system.cpp: one import to bind at start.
bool Identify(const char* path, struct statx* st) {
  // Flags of 0 follow symbolic links, so a PWD that goes through a link still matches ".".
  return ::statx(AT_FDCWD, path, 0, STATX_INO, st) == 0;
}

bool SameFile(const struct statx& a, const struct statx& b) {
  return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor &&
         a.stx_ino == b.stx_ino;
}

}  // namespace

Status WorkingDirectory(std::string& out) {
  const auto pwd = GetEnv("PWD");
  if (pwd && pwd->starts_with('/')) {
    struct statx dot, named;
    if (!Identify(".", &dot)) return Error(SystemErrorMessage("stat", ".", errno));
    // A stale or missing PWD is no error; it falls through to getcwd.
    if (Identify(pwd->c_str(), &named) && SameFile(dot, named)) {
      out = *pwd;
      return {};
    }
  }
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE && errno != EINTR) return Error(SystemErrorMessage("getwd", "", errno));
    // Only a short buffer grows, 4096 to 8192 and so on; EINTR retries at the same size.
    if (errno == ERANGE) buf.resize(buf.size() * 2);
  }
  out = buf.data();
  return {};
}

Status ChangeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return Error(SystemErrorMessage("chdir", path, errno));
  return {};
}

bool AtFileSystemRoot() {
  struct statx dot, root;
  return Identify(".", &dot) && Identify("/", &root) && SameFile(dot, root);
}

}  // namespace platform
