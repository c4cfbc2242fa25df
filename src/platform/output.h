#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// Output is where a run writes its results and reports. Abstract so that
// tests and fuzzers can capture a run in memory: the front end takes a run's
// two outputs as one cli::Io.
class Output {
 public:
  virtual ~Output() = default;
  virtual Status Write(std::string_view text) = 0;
};

// FdOutput writes everything to a file descriptor it does not own, retrying
// short writes and EINTR. name is used in messages: "write /dev/stdout: ...".
class FdOutput : public Output {
 public:
  FdOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  Status Write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error(SystemErrorMessage("write", name_, errno));
      }
      text.remove_prefix(static_cast<size_t>(n));
    }
    return {};
  }

 private:
  int fd_;
  std::string name_;
};

// The line that reports a failure: "Error: " and the message. The front end
// follows it with usage (or not); the workspace root search writes it alone
// before it ends the run.
inline constexpr std::string_view kErrorLineStart = "Error: ";
inline std::string ErrorLine(std::string_view message) {
  std::string line(kErrorLineStart);
  line += message;
  line += '\n';
  return line;
}

}  // namespace platform
