#include "platform/working_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/env.h"

namespace platform {
namespace {

// fstatat for every stat, as in file_system.cpp: one import to bind at start.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Status WorkingDirectory(std::string& out) {
  const auto pwd = GetEnv("PWD");
  if (pwd && pwd->starts_with('/')) {
    struct stat dot, named;
    if (::fstatat(AT_FDCWD, ".", &dot, 0) != 0)
      return Error(SystemErrorMessage("stat", ".", errno));
    if (::fstatat(AT_FDCWD, pwd->c_str(), &named, 0) == 0 && SameFile(dot, named)) {
      out = *pwd;
      return {};
    }
  }
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE && errno != EINTR) return Error(SystemErrorMessage("getwd", "", errno));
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
  struct stat dot, root;
  return ::fstatat(AT_FDCWD, ".", &dot, 0) == 0 && ::fstatat(AT_FDCWD, "/", &root, 0) == 0 &&
         SameFile(dot, root);
}

}  // namespace platform
