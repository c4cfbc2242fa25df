#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"

namespace testsupport {

// Keeps everything written to it, for a run captured in memory.
class StringOutput : public platform::Output {
 public:
  platform::Status Write(std::string_view text) override {
    text_ += text;
    return {};
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace testsupport
