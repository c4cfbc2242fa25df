/*
 * Isolates a test's mounts and network from the machine, and ties each mount to the lifetime of an
 * object. EnterPrivateNamespaces has to succeed before any Mount is made, or the mounts land in
 * the namespace the process started in. Failures are returned as text instead of failing the test.
 */
#include "support/namespaces.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace testsupport {

std::string EnterPrivateNamespaces(bool network) {
  if (geteuid() != 0) return "needs root for private namespaces";
  if (unshare(CLONE_NEWNS | (network ? CLONE_NEWNET : 0)) != 0) {
    return std::string("unshare: ") + strerror(errno);
  }
  // Without this, mounts made here would propagate back to the machine's own namespace.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mount --make-rprivate /: ") + strerror(errno);
  }
  if (network) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return std::string("socket: ") + strerror(errno);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // Reads the current flags first and adds IFF_UP, so the interface's other flags are kept. The
    // comma expression sets the bit only after the read succeeded.
    const bool up = ioctl(s, SIOCGIFFLAGS, &ifr) == 0 &&
                    (ifr.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &ifr) == 0);
    // Saved before close, which may overwrite errno.
    const int err = errno;
    close(s);
    if (!up) return std::string("bringing lo up: ") + strerror(err);
  }
  return "";
}

Mount Mount::Tmpfs(const std::string& dir, long size, const std::string& extra_options) {
  Mount m;
  // With size 4096 and extra options "nr_inodes=3" this gives "size=4096,mode=0755,nr_inodes=3".
  std::string options = "size=" + std::to_string(size) + ",mode=0755";
  if (!extra_options.empty()) options += "," + extra_options;
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    // target_ stays empty on failure, which tells the destructor there is nothing to unmount.
    m.error_ = "mount tmpfs on " + dir + ": " + strerror(errno);
  } else {
    m.target_ = dir;
  }
  return m;
}

Mount Mount::Bind(const std::string& from, const std::string& onto) {
  Mount m;
  if (mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    m.error_ = "bind " + from + " onto " + onto + ": " + strerror(errno);
  } else {
    m.target_ = onto;
  }
  return m;
}

// Emptying the source's target_ explicitly leaves one owner; a plain move doesn't guarantee an
// empty string, and the source's destructor could then unmount too early.
Mount::Mount(Mount&& other) noexcept
    : target_(std::exchange(other.target_, "")), error_(std::move(other.error_)) {}

Mount::~Mount() {
  // MNT_DETACH takes the mount out of the tree at once even when files on it are still open, where
  // a plain unmount would fail as busy.
  if (!target_.empty()) umount2(target_.c_str(), MNT_DETACH);
}

}  // namespace testsupport
