#include "cli/quote.h"

#include "cli/unicode.h"

namespace cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUtf8(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

// Appends a backslash, the letter and the value as `digits` lower-case hex digits.
void AppendHexEscape(std::string& out, char letter, char32_t value, int digits) {
  out += '\\';
  out += letter;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Appends r (a valid code point) as it stands between `quote` characters.
void AppendQuotedRune(std::string& out, char32_t r, char quote) {
  if (r == static_cast<char32_t>(quote) || r == U'\\') {
    out += '\\';
    out += static_cast<char>(r);
    return;
  }
  if (IsPrint(r)) {
    AppendUtf8(out, r);
    return;
  }
  switch (r) {
    case U'\a': out += "\\a"; return;
    case U'\b': out += "\\b"; return;
    case U'\f': out += "\\f"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    case U'\v': out += "\\v"; return;
    default: break;
  }
  if (r < 0x20 || r == 0x7F) {
    AppendHexEscape(out, 'x', r, 2);
  } else if (r < 0x10000) {
    AppendHexEscape(out, 'u', r, 4);
  } else {
    AppendHexEscape(out, 'U', r, 8);
  }
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    if (d.valid) {
      AppendQuotedRune(out, d.rune, '"');
    } else {
      AppendHexEscape(out, 'x', static_cast<unsigned char>(text[0]), 2);
    }
    text.remove_prefix(d.width);
  }
  out += '"';
  return out;
}

std::string QuoteLetter(unsigned char letter) {
  std::string out = "'";
  AppendQuotedRune(out, letter, '\'');
  out += '\'';
  return out;
}

bool CanBackquote(std::string_view text) {
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    if (!d.valid) return false;
    text.remove_prefix(d.width);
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
