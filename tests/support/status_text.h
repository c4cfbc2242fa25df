#pragma once

#include <string>

#include "platform/error.h"

namespace testsupport {

// "ok", or the error's message: compares and prints well in assertions.
inline std::string StatusText(const platform::Status& s) {
  return s.failed() ? s.error().message() : "ok";
}

}  // namespace testsupport
