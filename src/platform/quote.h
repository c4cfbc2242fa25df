#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Quote returns text between two `quote` characters with backslash escapes, as
// "%q" prints it in a message: \ before the quote character and the backslash;
// \a \b \f \n \r \t \v; \xNN for a byte that is not valid UTF-8 and for other
// ASCII control characters; \uNNNN or \UNNNNNNNN for other code points that are
// not printable; printable characters as they are. A single letter is printed
// with quote '\'': 'x', '\'', 'é', '\xff'.
std::string Quote(std::string_view text, char quote = '"');

// CanBackquote reports whether text can stand between back-quotes unchanged:
// no back-quote, no control character but the tab, valid UTF-8, no byte-order mark.
bool CanBackquote(std::string_view text);

// QuoteList prints a list as "%#q" does: "[", the items separated by single
// blanks, "]"; each item in back-quotes, or quoted by Quote when it cannot be.
std::string QuoteList(const std::vector<std::string>& items);

// PlainList prints a list as "%v" does: "[a b c]", the items as they are.
std::string PlainList(const std::vector<std::string>& items);

}  // namespace platform
