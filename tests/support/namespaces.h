#pragma once

#include <string>

namespace testsupport {

// Moves this test process, and so every program it starts from then on, into
// a private mount namespace whose mounts do not reach the rest of the
// machine, and with network true into a private network namespace as well,
// with its loopback interface up. Returns "" on success, else why not (not
// root, or the system refuses), for GTEST_SKIP.
std::string EnterPrivateNamespaces(bool network);

// Mounts a tmpfs of size bytes at dir, or bind-mounts one path over another,
// and undoes it at the end of scope. ok() false: error() says why.
class Mount {
 public:
  // extra_options are appended to the mount options, e.g. "nr_inodes=3".
  static Mount Tmpfs(const std::string& dir, long size, const std::string& extra_options = "");
  static Mount Bind(const std::string& from, const std::string& onto);
  ~Mount();
  Mount(Mount&& other) noexcept;
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  Mount& operator=(Mount&&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  Mount() = default;
  std::string target_;
  std::string error_;
};

}  // namespace testsupport
