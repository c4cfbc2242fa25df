#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// Output is where a run writes its results and reports; abstract so that a
// run can be captured in memory by tests and fuzzers.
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

class StringOutput : public Output {
 public:
  Status Write(std::string_view text) override {
    text_ += text;
    return {};
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace platform
