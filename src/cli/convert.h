#pragma once

#include <cstdint>
#include <string_view>

#include "platform/error.h"

namespace cli {

// Conversions of option values. On failure the error's message is the reason
// that an "invalid argument" report ends with, for example
// `ParseInt: parsing "08": invalid syntax`.

// "1", "t", "T", "TRUE", "true", "True" and the matching false spellings.
platform::Status ParseBool(std::string_view text, bool* out);

// A signed 64-bit integer: optional sign; 0x, 0b, 0o or a leading 0 for other
// bases; single underscores between digits or after a base prefix.
platform::Status ParseInt(std::string_view text, int64_t* out);

}  // namespace cli
