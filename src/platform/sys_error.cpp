/*
 * Words system-call failures as operation, optional path and lower-cased errno text.
 */
#include "platform/sys_error.h"

#include <cstring>

#include "platform/ascii.h"

namespace platform {

std::string ErrnoText(int errnum) {
  const char* text = strerrordesc_np(errnum);
  // strerrordesc_np returns null for a number it does not know, hence the numeric fallback.
  return text ? AsciiLower(text) : "errno " + std::to_string(errnum);
}

std::string SystemErrorMessage(std::string_view op, std::string_view path, int errnum) {
  std::string out(op);
  if (!path.empty()) {
    out += ' ';
    out += path;
  }
  out += ": ";
  out += ErrnoText(errnum);
  return out;
}

}  // namespace platform
