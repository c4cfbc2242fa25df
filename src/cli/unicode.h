#pragma once

#include <string_view>

namespace cli {

// Unicode White_Space: \t \n \v \f \r, space, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool IsSpace(char32_t r);

// Text without the white space at its end, or at both ends.
std::string_view TrimRightSpace(std::string_view text);
std::string_view TrimSpace(std::string_view text);

}  // namespace cli
