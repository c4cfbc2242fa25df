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

// ReplaceFile gives path the content data so that a failure part way leaves
// path as it was (old content, or still absent) rather than cut short. When
// path is absent or a regular file, the data goes to a new file of random name
// in the same directory, is flushed to disk and renamed over path; an existing
// file's permission bits and owner are carried over where this process may
// set them, and a new file gets mode under the umask. When path is a symbolic
// link or another kind of entry, or a file this process may not write, or when
// that route is closed (no temporary file can be made in the directory, or the
// rename is refused), path is opened
// for writing with truncation and written in place, so a link keeps pointing
// where it did and a directory gives "open ...: is a directory".
// Once interrupt has caught a signal, path is left as it was.
// Errors name path exactly as given: "write <path>: no space left on device".
Status ReplaceFile(const std::string& path, std::string_view data, mode_t mode,
                   const InterruptScope& interrupt);

// WriteFileInPlace opens path for writing, creating it with mode or
// truncating it, writes data and closes it: the first failure of the three.
Status WriteFileInPlace(const std::string& path, std::string_view data, mode_t mode);

}  // namespace platform
