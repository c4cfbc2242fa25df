#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/quote.h"

namespace cli {

// Messages quote with the one "%q" of the platform layer.
using platform::Quote;

// CanBackquote reports whether text can stand between back-quotes unchanged:
// no back-quote, no control character but the tab, valid UTF-8, no byte-order mark.
bool CanBackquote(std::string_view text);

// QuoteList prints a list as "%#q" does: "[", the items separated by single
// blanks, "]"; each item in back-quotes, or quoted by Quote when it cannot be.
std::string QuoteList(const std::vector<std::string>& items);

}  // namespace cli
