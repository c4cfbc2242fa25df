/*
 * Converts plain description text into roff source in stages. DescriptionRoff splits the text into
 * paragraphs and writes each one either line by line as an example or through FilledParagraph,
 * which mends words broken by a hyphen and passes the result to WrappedLines. The paragraphs are
 * views into the caller's text, which must stay alive until the output is built.
 */
#include "manpage/description.h"

#include <cctype>
#include <vector>

#include "manpage/roff.h"

namespace manpage {
namespace {

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::vector<std::string_view>> Paragraphs(std::string_view text) {
  // The last element is the paragraph being collected. Several blank lines in a row therefore add
  // no empty paragraphs, and one left empty at the end is dropped.
  std::vector<std::vector<std::string_view>> out(1);
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    // Trimming comes before the test for emptiness, so a line of blanks or a lone tab separates
    // paragraphs, and no stored line is empty. IsExample relies on that when it calls front().
    std::string_view line = TrimEnd(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty()) {
      if (!out.back().empty()) out.emplace_back();
    } else {
      out.back().push_back(line);
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

bool IsExample(const std::vector<std::string_view>& lines) {
  for (std::string_view l : lines) {
    if (l.front() != '\t') return false;
  }
  return true;
}

constexpr std::string_view kHeading = "#### ";

// A line that ends in a letter and a hyphen, followed by one that begins
// with a small letter: the hyphen only broke the word.
bool BrokenWord(std::string_view line, std::string_view next) {
  // The letter before the hyphen is required, so a line ending in a dash "--" or in "5-" is not
  // joined to the next.
  return line.size() >= 2 && line.back() == '-' &&
         std::isalpha(static_cast<unsigned char>(line[line.size() - 2])) && !next.empty() &&
         std::islower(static_cast<unsigned char>(next.front()));
}

// Filled text may be broken at any blank; short input lines keep the page
// source readable (and lint quiet).
std::string WrappedLines(std::string_view text) {
  constexpr size_t kWidth = 78;
  std::string out;
  while (text.size() > kWidth) {
    // A blank at index 78 still counts, so a piece holds up to 78 characters. Without a usable
    // blank the cut moves to the next one, and a longer word stays whole.
    size_t cut = text.rfind(' ', kWidth);
    if (cut == std::string_view::npos || cut == 0) cut = text.find(' ', kWidth);
    if (cut == std::string_view::npos) break;
    out += TextLine(text.substr(0, cut)) + "\n";
    text = text.substr(cut + 1);
  }
  return out + TextLine(text) + "\n";
}

std::string FilledParagraph(const std::vector<std::string_view>& lines) {
  std::string out;
  std::string pending;  // the start of a word broken at the end of a line
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.substr(0, kHeading.size()) == kHeading) {
      // No word is pending here: one is held back only when the next line begins with a small
      // letter, never with '#'.
      out += ".B " + MacroArgument(line.substr(kHeading.size())) + "\n";
      continue;
    }
    std::string text = pending + std::string(line);
    pending.clear();
    if (i + 1 < lines.size() && BrokenWord(line, lines[i + 1])) {
      // For "files contain-" before "ing", cut is 5, pending becomes "contain" and text "files";
      // the next pass then starts with "containing".
      const size_t cut = text.find_last_of(' ');
      const size_t start = cut == std::string::npos ? 0 : cut + 1;
      pending = text.substr(start, text.size() - start - 1);
      text.resize(cut == std::string::npos ? 0 : cut);
      // The line was a single broken word, which moves on whole and may be joined again.
      if (text.empty()) continue;
    }
    out += WrappedLines(text);
  }
  if (!pending.empty()) out += WrappedLines(pending);
  return out;
}

}  // namespace

std::string DescriptionRoff(std::string_view text) {
  std::string out;
  bool first = true;
  for (const auto& lines : Paragraphs(text)) {
    if (!first) out += ".PP\n";
    first = false;
    if (IsExample(lines)) {
      out += ".RS 4\n.nf\n";
      // Only the first tab goes, so deeper indentation in an example is kept.
      for (std::string_view l : lines) out += TextLine(l.substr(1)) + "\n";
      out += ".fi\n.RE\n";
    } else {
      out += FilledParagraph(lines);
    }
  }
  return out;
}

}  // namespace manpage
