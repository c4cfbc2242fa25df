// "%q" and "%#q" quoting: the output is printable UTF-8, escapes only what it
// must, and reads back to the very bytes it was given.
//
// Input: the first byte separates list items in the rest; the rest as a whole
// is also quoted on its own, in double and in single quotes, and each of its
// letters (a character, or a byte that is not valid UTF-8) in single quotes.
#include "platform/quote.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/text.h"

namespace {

using fuzzcheck::Escape;

// The reference rule for back-quotes: valid UTF-8 without a back-quote, a
// byte-order mark, DEL or a control character other than the tab.
bool BackquoteAllowed(std::string_view s) {
  bool ok = true;
  const bool valid = fuzzcheck::ForEachRune(s, [&](uint32_t r) {
    if (r == '`' || r == 0xFEFF || r == 0x7F || (r < 0x20 && r != '\t')) ok = false;
  });
  return valid && ok;
}

// Only the quote character, a backslash or a rune that cannot be printed needs an escape.
bool NeedsNoEscape(std::string_view s, char quote) {
  bool plain = true;
  const bool valid = fuzzcheck::ForEachRune(s, [&](uint32_t r) {
    if (r == static_cast<unsigned char>(quote) || r == '\\' ||
        !platform::IsPrint(static_cast<char32_t>(r))) {
      plain = false;
    }
  });
  return valid && plain;
}

void CheckQuote(std::string_view s, char quote) {
  const std::string q = platform::Quote(s, quote);
  const std::string story = "text " + Escape(s) + " quoted " + Escape(q);
  CHECK(q.size() >= 2 && q.front() == quote && q.back() == quote, story);
  CHECK(fuzzcheck::IsValidUtf8(q), story);
  for (unsigned char c : q) CHECK(c >= 0x20 && c != 0x7F, story);
  fuzzcheck::ForEachRune(
      q, [&](uint32_t r) { CHECK(platform::IsPrint(static_cast<char32_t>(r)), story); });
  // \xNN for one byte is the longest escape per byte of input.
  CHECK(q.size() <= 2 + 4 * s.size(), story);
  const auto back = fuzzcheck::UnquoteBody(std::string_view(q).substr(1, q.size() - 2), quote);
  CHECK(back.has_value(), story + ": does not read back");
  CHECK(*back == s, story + " reads back as " + Escape(*back));
  if (NeedsNoEscape(s, quote)) {
    CHECK(q == quote + std::string(s) + quote, story + ": escaped needlessly");
  }
}

// Parses "[item item ...]" as QuoteList writes it.
std::vector<std::string> ReadList(std::string_view list, const std::string& story) {
  CHECK(list.size() >= 2 && list.front() == '[' && list.back() == ']', story);
  std::string_view rest = list.substr(1, list.size() - 2);
  std::vector<std::string> items;
  while (!rest.empty()) {
    if (!items.empty()) {
      CHECK(rest[0] == ' ', story + ": items not separated by one blank");
      rest.remove_prefix(1);
    }
    CHECK(!rest.empty(), story + ": blank at the end");
    if (rest[0] == '`') {
      const std::size_t end = rest.find('`', 1);
      CHECK(end != std::string_view::npos, story + ": back-quote not closed");
      const std::string item(rest.substr(1, end - 1));
      CHECK(BackquoteAllowed(item), story + ": back-quoted " + Escape(item));
      items.push_back(item);
      rest.remove_prefix(end + 1);
      continue;
    }
    CHECK(rest[0] == '"', story + ": item neither back-quoted nor quoted");
    std::size_t end = 1;
    while (end < rest.size() && rest[end] != '"') end += rest[end] == '\\' ? 2 : 1;
    CHECK(end < rest.size(), story + ": quote not closed");
    const auto item = fuzzcheck::Unquote(rest.substr(0, end + 1));
    CHECK(item.has_value(), story + ": quoted item does not read back");
    CHECK(!BackquoteAllowed(*item),
          story + ": quoted what back-quotes could hold: " + Escape(*item));
    items.push_back(*item);
    rest.remove_prefix(end + 1);
  }
  return items;
}

void CheckList(std::string_view s, char separator) {
  std::vector<std::string> items;
  if (!s.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t at = s.find(separator, start);
      items.emplace_back(s.substr(start, at - start));
      if (at == std::string_view::npos) break;
      start = at + 1;
    }
  }
  const std::string list = platform::QuoteList(items);
  const std::string story = "list " + Escape(list);
  CHECK(fuzzcheck::IsValidUtf8(list), story);
  CHECK(ReadList(list, story) == items, story + ": items do not read back");
  for (const std::string& item : items)
    CHECK(platform::CanBackquote(item) == BackquoteAllowed(item), Escape(item));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char separator = static_cast<char>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckQuote(text, '"');
  CheckQuote(text, '\'');
  CHECK(platform::CanBackquote(text) == BackquoteAllowed(text), Escape(text));
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view letter = fuzzcheck::FirstLetter(rest);
    CheckQuote(letter, '\'');
    rest.remove_prefix(letter.size());
  }
  CheckList(text, separator);
  return 0;
}
