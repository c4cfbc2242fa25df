#pragma once

#include <set>
#include <string>

namespace testsupport {

// A fresh directory under $TMPDIR (or /tmp) removed with its content at the end
// of scope. path() is the kernel's path (symbolic links resolved).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Small file helpers that fail the current test on error.
void WriteFile(const std::string& path, const std::string& content, int mode = 0644);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);  // lstat succeeds
void MakeDirs(const std::string& path);
// The names in a directory, "." and ".." left out; empty when it cannot be read.
std::set<std::string> DirectoryNames(const std::string& dir);

}  // namespace testsupport
