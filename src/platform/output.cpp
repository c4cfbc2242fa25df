/*
 * Writes a text to a descriptor in as many calls as it takes; on an error, the part already
 * written stays written.
 */
#include "platform/output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/error.h"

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

}  // namespace platform
