#include "platform/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys_error.h"
#include "platform/unique_fd.h"

namespace platform {

Status FdOutput::Write(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(SystemErrorMessage("write", name_, errno));
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Status AppendToFile(const std::string& path, std::string_view text, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, mode));
  if (!fd.valid()) return Error(SystemErrorMessage("open", path, errno));
  if (Status s = FdOutput(fd.get(), path).Write(text); s.failed()) return s;
  if (fd.Close() != 0) return Error(SystemErrorMessage("close", path, errno));
  return {};
}

}  // namespace platform
