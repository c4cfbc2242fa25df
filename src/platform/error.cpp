/*
 * Formats a failed call's errno as message text; a number the C library cannot describe prints as
 * "errno 9999".
 */
#include "platform/error.h"

#include <cstring>

#include "platform/text.h"

namespace platform {

std::string SystemErrorMessage(std::string_view op, std::string_view path, int errnum) {
  std::string out(op);
  if (!path.empty()) {
    out += ' ';
    out += path;
  }
  const char* text = strerrordesc_np(errnum);
  return out + ": " + (text ? AsciiLower(text) : "errno " + std::to_string(errnum));
}

}  // namespace platform
