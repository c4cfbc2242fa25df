/*
 * Renders text for messages, escaped between quote characters or, in lists, raw between
 * back-quotes where the text allows it. Quote decodes one rune at a time and leaves the choice of
 * escape to AppendQuotedRune; the list functions share JoinList and differ in how they print an
 * item.
 */
#include "platform/quote.h"

#include "platform/text.h"

namespace platform {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Appends a backslash, the letter and the value as `digits` lower-case hex digits.
void AppendHexEscape(std::string& out, char letter, char32_t value, int digits) {
  out += '\\';
  out += letter;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Appends r, a valid code point whose UTF-8 form is `bytes`, as it stands
// between `quote` characters.
void AppendQuotedRune(std::string& out, char32_t r, std::string_view bytes, char quote) {
  // Tested before IsPrint, because the quote and the backslash are printable and would otherwise
  // go out unescaped.
  if (r == static_cast<unsigned char>(quote) || r == U'\\') {
    (out += '\\') += static_cast<char>(r);
    return;
  }
  if (IsPrint(r)) {
    out += bytes;
    return;
  }
  // The controls with a letter escape, and their letters in the same order.
  constexpr std::string_view kControls = "\a\b\f\n\r\t\v";
  // Without the 0x80 bound the cast would cut U+010A down to 0x0A and print it as \n.
  const size_t control = r < 0x80 ? kControls.find(static_cast<char>(r)) : std::string_view::npos;
  if (control != std::string_view::npos) {
    (out += '\\') += "abfnrtv"[control];
    return;
  }
  if (r < 0x20 || r == 0x7F) {
    AppendHexEscape(out, 'x', r, 2);
  } else if (r < 0x10000) {
    AppendHexEscape(out, 'u', r, 4);
  } else {
    AppendHexEscape(out, 'U', r, 8);
  }
}

template <typename Print>
std::string JoinList(const std::vector<std::string>& items, Print print) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ' ';
    out += print(items[i]);
  }
  return out + "]";
}

}  // namespace

std::string Quote(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    if (d.valid) {
      AppendQuotedRune(out, d.rune, text.substr(0, d.width), quote);
    } else {
      AppendHexEscape(out, 'x', static_cast<unsigned char>(text[0]), 2);
    }
    // Invalid input prints text[0] alone, so its width must be 1 for no byte to be lost.
    text.remove_prefix(d.width);
  }
  out += quote;
  return out;
}

bool CanBackquote(std::string_view text) {
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    if (!d.valid) return false;
    text.remove_prefix(d.width);
    // Past this block the rune is a single byte, so the checks below are for ASCII only.
    if (d.width > 1) {
      if (d.rune == U'\uFEFF') return false;
      continue;
    }
    if ((d.rune < 0x20 && d.rune != U'\t') || d.rune == U'`' || d.rune == 0x7F) return false;
  }
  return true;
}

std::string QuoteList(const std::vector<std::string>& items) {
  return JoinList(items, [](const std::string& item) {
    return CanBackquote(item) ? "`" + item + "`" : Quote(item);
  });
}

// Nothing marks where an item ends: {"a b"} and {"a", "b"} both print as [a b].
std::string PlainList(const std::vector<std::string>& items) {
  return JoinList(items, [](const std::string& item) { return item; });
}

}  // namespace platform
