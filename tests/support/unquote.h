// Reference helpers for quoted text, written independently of the code under
// test so that a fault there cannot hide in both: strict UTF-8 walking and the
// reverse of "%q" quoting. Shared by the unit tests and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
// Calls visit(code_point) for each rune when the whole text is valid.
template <typename Visit>
bool ForEachRune(std::string_view s, Visit visit) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    uint32_t r;
    std::size_t n;
    if (b(0) < 0x80) {
      r = b(0);
      n = 1;
    } else if ((b(0) & 0xE0) == 0xC0) {
      r = b(0) & 0x1F;
      n = 2;
    } else if ((b(0) & 0xF0) == 0xE0) {
      r = b(0) & 0x0F;
      n = 3;
    } else if ((b(0) & 0xF8) == 0xF0) {
      r = b(0) & 0x07;
      n = 4;
    } else {
      return false;
    }
    if (s.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((b(k) & 0xC0) != 0x80) return false;
      r = (r << 6) | (b(k) & 0x3F);
    }
    static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (r < kShortest[n] || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return false;
    visit(r);
    i += n;
  }
  return true;
}

inline bool IsValidUtf8(std::string_view s) {
  return ForEachRune(s, [](uint32_t) {});
}

inline void AppendUtf8(std::string& out, uint32_t r) {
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

// Reverses "%q" quoting between the given quote characters: the body of a
// quoted text, the quotes already taken off. nullopt when body holds an
// unescaped quote, an unknown or cut escape, upper-case hex digits (the
// quoting writes lower case only) or a \u/\U escape of a surrogate or beyond
// U+10FFFF.
inline std::optional<std::string> UnquoteBody(std::string_view body, char quote) {
  std::string out;
  std::size_t i = 0;
  const auto hex = [&](std::size_t n) -> std::optional<uint32_t> {
    if (body.size() - i < n) return std::nullopt;
    uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const char c = body[i + k];
      if (c >= '0' && c <= '9') {
        v = v * 16 + static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v = v * 16 + static_cast<uint32_t>(c - 'a' + 10);
      } else {
        return std::nullopt;
      }
    }
    i += n;
    return v;
  };
  while (i < body.size()) {
    const char c = body[i++];
    if (c == quote) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i == body.size()) return std::nullopt;
    const char e = body[i++];
    std::optional<uint32_t> v;
    switch (e) {
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x':
        if (!(v = hex(2))) return std::nullopt;
        out += static_cast<char>(*v);
        break;
      case 'u':
      case 'U':
        if (!(v = hex(e == 'u' ? 4 : 8)) || *v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF)) {
          return std::nullopt;
        }
        AppendUtf8(out, *v);
        break;
      default:
        if (e != quote) return std::nullopt;
        out += e;
        break;
    }
  }
  return out;
}

// A whole double-quoted text as Quote writes it.
inline std::optional<std::string> Unquote(std::string_view q) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return std::nullopt;
  return UnquoteBody(q.substr(1, q.size() - 2), '"');
}

}  // namespace testsupport
