#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/interrupt.h"
#include "platform/sys_error.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The directory part of path with its final slash ("a/b//" for "a/b//input"),
// or "" for a bare name.
std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BasePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside path that no other process can guess: ".input.tmp-" and
// sixteen random letters and digits. False when the system has no random source.
bool TemporaryName(const std::string& path, std::string* name) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[16];
  size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) got += static_cast<size_t>(n);
  }
  *name = DirectoryPart(path) + "." + BasePart(path) + ".tmp-";
  for (unsigned char r : random) *name += kAlphabet[r % (sizeof kAlphabet - 1)];
  return true;
}

// A temporary file created exclusively beside path, open for writing.
struct Temporary {
  std::string name;
  UniqueFd fd;
};

bool CreateTemporary(const std::string& path, mode_t mode, Temporary* tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!TemporaryName(path, &tmp->name)) return false;
    tmp->fd = UniqueFd(::open(tmp->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (tmp->fd.valid()) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Makes the rename itself durable. Best effort: the data is already safe.
void SyncDirectory(const std::string& path) {
  std::string dir = DirectoryPart(path);
  if (dir.empty()) dir.assign(1, '.');  // not = ".": g++ 12 warns falsely (-Wrestrict)
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Whether the file system holding path has room for size more bytes, with a
// margin for its own bookkeeping.
bool RoomFor(const std::string& path, std::size_t size) {
  std::string dir = DirectoryPart(path);
  if (dir.empty()) dir.assign(1, '.');
  struct statvfs vfs;
  if (::statvfs(dir.c_str(), &vfs) != 0) return false;
  constexpr unsigned long long kMargin = 1 << 20;
  return static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize >= size + kMargin;
}

enum class Outcome { kDone, kFailed, kUseInPlace };

// The crash-safe route. kUseInPlace when it cannot be taken; *error is set
// for kFailed. The temporary file is gone on every path but kDone.
Outcome ReplaceByRename(const std::string& path, std::string_view data, mode_t mode,
                        const struct stat* existing, const InterruptScope& interrupt,
                        Status* error) {
  Temporary tmp;
  if (!CreateTemporary(path, mode, &tmp)) {
    // Out of inodes or quota: the in-place write would truncate the old file
    // and might then fail to write. Take it only when the bytes surely fit.
    const int err = errno;
    if ((err == ENOSPC && !RoomFor(path, data.size())) || err == EDQUOT) {
      *error = Error(SystemErrorMessage("write", path, err));
      return Outcome::kFailed;
    }
    return Outcome::kUseInPlace;
  }
  auto give_up = [&](Error e) {
    tmp.fd.Reset();
    ::unlink(tmp.name.c_str());
    *error = std::move(e);
    return Outcome::kFailed;
  };
  auto fail = [&](std::string_view op, int err) {
    return give_up(Error(SystemErrorMessage(op, path, err)));
  };
  if (existing != nullptr) {
    // Owner first: changing it may clear set-id bits that fchmod then restores.
    // Without the right to give the file away, it stays ours.
    struct stat now;
    if (::fstat(tmp.fd.get(), &now) == 0 &&
        (now.st_uid != existing->st_uid || now.st_gid != existing->st_gid)) {
      if (::fchown(tmp.fd.get(), existing->st_uid, existing->st_gid) != 0 &&
          ::fchown(tmp.fd.get(), static_cast<uid_t>(-1), existing->st_gid) != 0) {
        // Neither owner nor group could be kept; the file stays ours.
      }
    }
    ::fchmod(tmp.fd.get(), existing->st_mode & 07777);
  }
  // In pieces, so that an interruption stops a large write early.
  constexpr size_t kChunk = 1 << 20;
  for (size_t done = 0; done < data.size(); done += kChunk) {
    if (interrupt.caught() != 0) return give_up(InterruptedError());
    if (int e = WriteAll(tmp.fd.get(), data.substr(done, kChunk))) return fail("write", e);
  }
  if (::fsync(tmp.fd.get()) != 0) return fail("sync", errno);
  if (tmp.fd.Close() != 0 && errno != EINTR) return fail("close", errno);
  // The last moment to keep the old file; a signal after it finds the new one whole.
  if (interrupt.caught() != 0) return give_up(InterruptedError());
  if (::rename(tmp.name.c_str(), path.c_str()) != 0) {
    // A file that cannot be replaced (a bind mount, a directory that forbids
    // it) may still be writable: leave it to the in-place write.
    ::unlink(tmp.name.c_str());
    return Outcome::kUseInPlace;
  }
  SyncDirectory(path);
  return Outcome::kDone;
}

}  // namespace

bool IsMissing(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

Status MakeDirectories(const std::string& path, mode_t mode) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return Error(SystemErrorMessage("mkdir", path, ENOTDIR));
  }
  // The parent: path without its trailing slashes and its last component.
  size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  if (start > 1) {
    if (Status s = MakeDirectories(path.substr(0, start - 1), mode); s.failed()) return s;
  }
  if (::mkdir(path.c_str(), mode) != 0) {
    const int err = errno;
    // Made meanwhile by someone else, or an existing directory that stat could not see.
    if (IsDirectory(path)) return {};
    return Error(SystemErrorMessage("mkdir", path, err));
  }
  return {};
}

Status WriteFileInPlace(const std::string& path, std::string_view data, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (!fd.valid()) return Error(SystemErrorMessage("open", path, errno));
  if (int e = WriteAll(fd.get(), data)) return Error(SystemErrorMessage("write", path, e));
  if (fd.Close() != 0 && errno != EINTR) return Error(SystemErrorMessage("close", path, errno));
  return {};
}

Status ReplaceFile(const std::string& path, std::string_view data, mode_t mode,
                   const InterruptScope& interrupt) {
  // After an interruption nothing is begun: the caller is about to die of it.
  if (interrupt.caught() != 0) return InterruptedError();
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  // A file that may not be written keeps refusing, as opening it would.
  const bool replaceable =
      exists ? S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0
             : errno == ENOENT;
  if (replaceable) {
    Status error;
    switch (ReplaceByRename(path, data, mode, exists ? &st : nullptr, interrupt, &error)) {
      case Outcome::kDone:
        return {};
      case Outcome::kFailed:
        return error;
      case Outcome::kUseInPlace:
        break;
    }
    // The in-place write truncates the old file first: not after an interruption.
    if (interrupt.caught() != 0) return InterruptedError();
  }
  return WriteFileInPlace(path, data, mode);
}

}  // namespace platform
