/*
 * Prints string lists for messages, choosing back-quotes or Quote item by item, so one awkward
 * item doesn't change how the others look; an empty list gives "[]".
 */
#include "cli/quote.h"

#include "platform/utf8.h"

namespace cli {

using platform::DecodedRune;
using platform::DecodeRune;

bool CanBackquote(std::string_view text) {
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    if (!d.valid) return false;
    text.remove_prefix(d.width);
    // A wider character can't be any of the ASCII cases below, so only the byte-order mark needs
    // checking.
    if (d.width > 1) {
      if (d.rune == U'\uFEFF') return false;
      continue;
    }
    if ((d.rune < 0x20 && d.rune != U'\t') || d.rune == U'`' || d.rune == 0x7F) return false;
  }
  return true;
}

std::string QuoteList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ' ';
    if (CanBackquote(items[i])) {
      out += '`';
      out += items[i];
      out += '`';
    } else {
      out += Quote(items[i]);
    }
  }
  out += ']';
  return out;
}

}  // namespace cli
