#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/output.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// Every stat here is a statx and every removal an unlinkat: each C library
// function the program imports is bound at every start (BIND_NOW), and every Tab
// starts the program.

// The directory part of path with its final slash ("a/b//" for "a/b//input"),
// or "." for a bare name.
std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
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
  const size_t base = path.rfind('/') + 1;  // 0 for a bare name
  *name = path.substr(0, base) + "." + path.substr(base) + ".tmp-";
  for (unsigned char r : random) *name += kAlphabet[r % (sizeof kAlphabet - 1)];
  return true;
}

// A temporary file created exclusively beside a path, open for writing, and
// removed again unless it has been renamed into place.
class Temporary {
 public:
  ~Temporary() {
    fd_.Reset();
    if (!name_.empty()) ::unlinkat(AT_FDCWD, name_.c_str(), 0);
  }

  // False with errno set when none can be made.
  bool Create(const std::string& path, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (!TemporaryName(path, &name_)) break;
      fd_ = UniqueFd(::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (fd_.valid()) return true;
      if (errno != EEXIST) break;
    }
    name_.clear();
    return false;
  }
  UniqueFd& fd() { return fd_; }
  // On success the file is path's now and no longer removed.
  bool RenameTo(const std::string& path) {
    if (::rename(name_.c_str(), path.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  std::string name_;
  UniqueFd fd_;
};

// Gives fd the owner and permission bits of existing, as far as this process
// may. Owner first: changing it may clear set-id bits that fchmod then restores.
void KeepOwnerAndMode(int fd, const struct statx& existing) {
  struct statx now;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_UID | STATX_GID, &now) == 0 &&
      (now.stx_uid != existing.stx_uid || now.stx_gid != existing.stx_gid) &&
      ::fchown(fd, existing.stx_uid, existing.stx_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), existing.stx_gid) != 0) {
    // Without the right to give the file away, it stays ours.
  }
  ::fchmod(fd, existing.stx_mode & 07777);
}

// Makes the rename itself durable. Best effort: the data is already safe.
void SyncDirectory(const std::string& path) {
  UniqueFd fd(::open(DirectoryPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Opens path with flags (creating it with mode), writes data and closes it.
Status WriteOpened(const std::string& path, int flags, std::string_view data, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, mode));
  if (!fd.valid()) return Error(SystemErrorMessage("open", path, errno));
  if (Status s = FdOutput(fd.get(), path).Write(data); s.failed()) return s;
  if (fd.Close() != 0 && errno != EINTR) return Error(SystemErrorMessage("close", path, errno));
  return {};
}

// Whether a new file can be renamed over path: nothing stands there (null
// existing), or a regular file that is not a mount point, in a directory this
// process may add to.
bool Renamable(const std::string& path, const struct statx* existing) {
  if (existing &&
      (!S_ISREG(existing->stx_mode) ||
       (existing->stx_attributes & existing->stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)) {
    return false;
  }
  return ::faccessat(AT_FDCWD, DirectoryPart(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

bool IsMissing(const std::string& path) {
  struct statx st;
  return ::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &st) != 0 && errno == ENOENT;
}

Status MakeDirectories(const std::string& path, mode_t mode, MadeDirectories* made) {
  struct statx st;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &st) == 0) {
    if (S_ISDIR(st.stx_mode)) return {};
    return Error(SystemErrorMessage("mkdir", path, ENOTDIR));
  }
  // The parent: path without its trailing slashes and its last component.
  size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  if (start > 1) {
    if (Status s = MakeDirectories(path.substr(0, start - 1), mode, made); s.failed()) return s;
  }
  if (::mkdir(path.c_str(), mode) != 0) {
    const int err = errno;
    // Made meanwhile by someone else, or an existing directory that stat could not see.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &st) == 0 && S_ISDIR(st.stx_mode)) return {};
    return Error(SystemErrorMessage("mkdir", path, err));
  }
  if (made != nullptr) made->paths_.push_back(path);
  return {};
}

MadeDirectories::~MadeDirectories() {
  const int saved = errno;
  // rmdir refuses a directory that is not empty, which is then kept.
  for (auto it = paths_.rbegin(); it != paths_.rend(); ++it)
    ::unlinkat(AT_FDCWD, it->c_str(), AT_REMOVEDIR);
  errno = saved;
}

Status ReadRegularFile(const std::string& path, std::string* content) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it has no
  // effect on a regular file, the only kind read.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return Error(SystemErrorMessage("open", path, errno));
  struct statx st;
  if (::statx(fd.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &st) != 0)
    return Error(SystemErrorMessage("stat", path, errno));
  if (!S_ISREG(st.stx_mode)) {
    return Error(SystemErrorMessage("read", path, S_ISDIR(st.stx_mode) ? EISDIR : EINVAL));
  }
  // Straight into the string, sized by the file's length; one that grows
  // meanwhile still comes whole.
  size_t done = 0;
  content->resize(static_cast<size_t>(st.stx_size) + 1);
  for (;;) {
    if (done == content->size()) content->resize(2 * done);
    const ssize_t n = ::read(fd.get(), content->data() + done, content->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content->clear();
      return Error(SystemErrorMessage("read", path, errno));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  content->resize(done);
  return {};
}

Status ReplaceFile(const std::string& path, std::string_view data, mode_t mode,
                   const InterruptScope& interrupt) {
  // After an interruption nothing is begun: the caller is about to die of it.
  if (interrupt.caught() != 0) return InterruptedError();
  // The route is chosen here, once, from what stands at path.
  struct statx st;
  const bool exists = ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                              STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID, &st) == 0;
  const bool seen = exists || errno == ENOENT;
  if (exists && S_ISREG(st.stx_mode) &&
      ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    // Refused as opening it would be, and left untouched.
    return Error(SystemErrorMessage("open", path, errno));
  }
  // A link, a directory, a device, a mount point, a path that lstat cannot
  // see, or a directory that takes no new entry: written in place, where open
  // reports any refusal.
  if (!seen || !Renamable(path, exists ? &st : nullptr)) {
    return WriteOpened(path, O_TRUNC, data, mode);
  }

  Temporary tmp;
  // Out of inodes or quota: the write's error, the old file untouched.
  if (!tmp.Create(path, mode)) return Error(SystemErrorMessage("write", path, errno));
  if (exists) KeepOwnerAndMode(tmp.fd().get(), st);
  if (Status s = FdOutput(tmp.fd().get(), path).Write(data); s.failed()) return s;
  if (::fsync(tmp.fd().get()) != 0) return Error(SystemErrorMessage("sync", path, errno));
  if (tmp.fd().Close() != 0 && errno != EINTR)
    return Error(SystemErrorMessage("close", path, errno));
  // The last moment to keep the old file; a signal after it finds the new one whole.
  if (interrupt.caught() != 0) return InterruptedError();
  if (!tmp.RenameTo(path)) return Error(SystemErrorMessage("rename", path, errno));
  SyncDirectory(path);
  return {};
}

Status AppendToFile(const std::string& path, std::string_view data, mode_t mode) {
  return WriteOpened(path, O_APPEND, data, mode);
}

}  // namespace platform
