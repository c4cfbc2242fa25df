/*
 * Joins line and line feed first, so both go out in one Write.
 */
#include "cmd/print_result.h"

#include <string>

namespace cmd {

platform::Status PrintResult(cli::Io& io, std::string_view line) {
  std::string text(line);
  text += '\n';
  if (auto err = io.out.Write(text)) return platform::Error::Plain(err->message());
  return {};
}

}  // namespace cmd
