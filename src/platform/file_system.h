#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/interrupt.h"

namespace platform {

// Whether nothing stands at path: its status query, links followed, fails with
// "no such file or directory". Any other failure (not a directory, permission
// denied) may hide an entry, so it does not count as missing.
bool IsMissing(const std::string& path);

class MadeDirectories;

// MakeDirectories creates path and every missing directory above it with
// mode (under the umask). Directories that exist already are accepted. The
// error names the directory that failed: "mkdir /w/2024: not a directory".
// Each directory it creates, also before a failure, is added to *made.
Status MakeDirectories(const std::string& path, mode_t mode, MadeDirectories* made = nullptr);

// The directories one MakeDirectories call created. Unless Keep is called they
// are removed again when this ends, deepest first and each only while empty,
// so that work which fails leaves no empty directories behind and never takes
// what someone else put there meanwhile.
class MadeDirectories {
 public:
  MadeDirectories() = default;
  MadeDirectories(const MadeDirectories&) = delete;
  MadeDirectories& operator=(const MadeDirectories&) = delete;
  ~MadeDirectories();

  void Keep() { paths_.clear(); }

 private:
  friend Status MakeDirectories(const std::string& path, mode_t mode, MadeDirectories* made);
  std::vector<std::string> paths_;  // shallowest first
};

// ReadRegularFile reads the whole file at path into *content. Anything that is
// not a regular file once links are followed (a directory, a FIFO, a device)
// fails at once, without blocking: "read <path>: invalid argument".
Status ReadRegularFile(const std::string& path, std::string* content);

// ReplaceFile picks its way once, from what lstat finds at path. Nothing, or a
// regular file: data goes to a temporary file beside path, is flushed and
// renamed over path, so that a failure leaves the old file (or none), and an
// existing file keeps its mode and owner; no room or quota for the temporary
// file is the write's error. A regular file this process may not write is
// refused as open would refuse it ("open <path>: permission denied") and left
// alone. A symbolic link, another kind of entry, a mount point, or a directory
// that takes no new file is written in place (open, truncate, write). Nothing
// is written once interrupt has caught a signal, nor renamed when one comes
// during the write. Errors name path as given: "write <path>: no space left on device".
Status ReplaceFile(const std::string& path, std::string_view data, mode_t mode,
                   const InterruptScope& interrupt);

// AppendToFile appends data to the file at path, creating it with mode (under
// the umask) when it is missing.
Status AppendToFile(const std::string& path, std::string_view data, mode_t mode);

}  // namespace platform
