#include "platform/sys_error.h"

#include <cstring>

namespace platform {

std::string ErrnoText(int errnum) {
  const char* text = strerrordesc_np(errnum);
  std::string out = text ? text : "errno " + std::to_string(errnum);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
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
