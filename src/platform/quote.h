#pragma once

#include <string>
#include <string_view>

namespace platform {

// Quote returns text between two `quote` characters with backslash escapes, as
// "%q" prints it in a message: \ before the quote character and the backslash;
// \a \b \f \n \r \t \v; \xNN for a byte that is not valid UTF-8 and for other
// ASCII control characters; \uNNNN or \UNNNNNNNN for other code points that are
// not printable; printable characters as they are. A single letter is printed
// with quote '\'': 'x', '\'', 'é', '\xff'.
std::string Quote(std::string_view text, char quote = '"');

}  // namespace platform
