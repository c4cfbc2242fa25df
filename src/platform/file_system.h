#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/interrupt.h"

namespace platform {

// Whether nothing stands at path: its status query, links followed, fails with
// "no such file or directory". Any other failure (not a directory, permission
// denied) may hide an entry, so it does not count as missing.
bool IsMissing(const std::string& path);

// MakeDirectories creates path and every missing directory above it with
// mode (under the umask). Directories that exist already are accepted. The
// error names the directory that failed: "mkdir /w/2024: not a directory".
Status MakeDirectories(const std::string& path, mode_t mode);

// ReadRegularFile reads the whole file at path into *content. Anything that is
// not a regular file once links are followed (a directory, a FIFO, a device)
// fails at once, without blocking: "read <path>: invalid argument".
Status ReadRegularFile(const std::string& path, std::string* content);

// ReplaceFile gives path the content data, so that a failure leaves path as
// it was rather than cut short:
// - absent or a regular file: data goes to a temporary file beside it, is
//   flushed and renamed over path, keeping an existing file's mode and owner;
// - a symbolic link (which keeps pointing where it did), another kind of
//   entry ("open <path>: is a directory"), a file this process may not write,
//   one that cannot be renamed over (a mount point), or no temporary file for
//   another cause than a full disk or quota: written in place;
// - no temporary file for want of space or quota: that is the write's error.
// Nothing is written once interrupt has caught a signal. Errors name path as
// given: "write <path>: no space left on device".
Status ReplaceFile(const std::string& path, std::string_view data, mode_t mode,
                   const InterruptScope& interrupt);

}  // namespace platform
