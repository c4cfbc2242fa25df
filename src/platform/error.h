#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// Error carries a one-line message. A wrapping error keeps its cause, and its
// message already ends with the cause's own message.
class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  static Error Wrap(std::string prefix, Error cause) {
    Error e(std::move(prefix) + cause.message());
    e.cause_ = std::make_shared<const Error>(std::move(cause));
    return e;
  }

  // A plain error is reported as its one "Error:" line alone, without the
  // usage block that follows a failed command.
  static Error Plain(std::string message) {
    Error e(std::move(message));
    e.plain_ = true;
    return e;
  }

  const std::string& message() const { return message_; }
  const Error* cause() const { return cause_.get(); }
  bool plain() const { return plain_; }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
  bool plain_ = false;
};

// Status is success (no value) or an Error.
using Status = std::optional<Error>;

}  // namespace platform
