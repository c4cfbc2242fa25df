#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Error carries a one-line message. A wrapping error's message ends with its
// cause's own message, which is all that is kept of the cause.
class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  static Error Wrap(std::string prefix, const Error& cause) {
    return Error(std::move(prefix) + cause.message());
  }

  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Status is success or an Error. It may not be dropped: a caller either
// handles the failure or says in a (void) cast why there is nothing to do.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  bool failed() const { return error_.has_value(); }

  // Only for a failed status.
  const Error& error() const& { return *error_; }
  Error&& error() && { return std::move(*error_); }

 private:
  std::optional<Error> error_;
};

// The message of a failed system call: "op path: text", or "op: text" when
// path is empty, the system's text in lower case: "chdir ..: permission denied".
std::string SystemErrorMessage(std::string_view op, std::string_view path, int errnum);

}  // namespace platform
