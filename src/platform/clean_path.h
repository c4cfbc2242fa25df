#pragma once

#include <string>
#include <string_view>

namespace platform {

// Lexical cleaning of a slash-separated path, without looking at the file
// system: repeated separators become one, "." components go, ".." goes with the
// component before it (it stays when there is none or that one is itself "..",
// and goes directly after the root), and a trailing separator goes. "/" stays
// "/"; a path that cleans to nothing is ".".
std::string CleanPath(std::string_view path);

// dir and name joined by one "/" and cleaned; an empty dir is left out, so
// JoinPath("", "elinks") is the relative path "elinks".
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace platform
