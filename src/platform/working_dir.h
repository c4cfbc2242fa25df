#pragma once

#include <string>

#include "platform/error.h"

namespace platform {

// The working directory's absolute path: PWD when it is absolute and names the
// same directory as "."; otherwise the kernel's path, links resolved.
Status WorkingDirectory(std::string& out);

// Changes the working directory: "chdir ..: permission denied".
Status ChangeDirectory(const std::string& path);

// Whether the working directory is the file-system root, however it is written.
bool AtFileSystemRoot();

}  // namespace platform
