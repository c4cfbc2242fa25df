#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Quote returns text in double quotes with backslash escapes, as "%q" prints it:
// \" and \\; \a \b \f \n \r \t \v; \xNN for a byte that is not valid UTF-8 and
// for other ASCII control characters; \uNNNN or \UNNNNNNNN for other code points
// that are not printable; printable characters as they are.
std::string Quote(std::string_view text);

// QuoteLetter prints one letter (the byte's value taken as a code point) in
// single quotes, as "%q" prints a single character: 'x', '\'', '\x00'.
std::string QuoteLetter(unsigned char letter);

// CanBackquote reports whether text can stand between back-quotes unchanged:
// no back-quote, no control character but the tab, valid UTF-8, no byte-order mark.
bool CanBackquote(std::string_view text);

// QuoteList prints a list as "%#q" does: "[", the items separated by single
// blanks, "]"; each item in back-quotes, or quoted by Quote when it cannot be.
std::string QuoteList(const std::vector<std::string>& items);

}  // namespace cli
