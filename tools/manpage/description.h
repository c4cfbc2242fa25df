#pragma once

#include <string>
#include <string_view>

namespace manpage {

// DescriptionRoff turns a command's description, as the help text shows it,
// into roff paragraphs:
// - blank lines separate paragraphs, which roff fills;
// - a paragraph whose lines all begin with a tab is a command example, shown
//   indented and unfilled;
// - a line "#### Title" is a bold subheading;
// - a word broken across lines with a hyphen ("contain-" / "ing") is joined,
//   since filling would leave the hyphen in mid-line.
// Blanks at the ends of lines go; they would be invisible and lint warns.
std::string DescriptionRoff(std::string_view text);

}  // namespace manpage
