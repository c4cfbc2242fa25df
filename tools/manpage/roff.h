#pragma once

#include <string>
#include <string_view>

namespace manpage {

// Escape makes text safe inside a roff line: backslashes, hyphens (so that
// options stay copyable as ASCII minus signs), quotes, accents and tildes that
// some output devices would otherwise turn into typographic characters.
std::string Escape(std::string_view text);

// TextLine is one input line of running text: escaped, and protected with "\&"
// where it would otherwise start with a control character or a blank.
std::string TextLine(std::string_view text);

// MacroArgument is one double-quoted argument of a macro call.
std::string MacroArgument(std::string_view text);

// Bold and Italic wrap escaped text in font changes that return to roman.
std::string Bold(std::string_view text);
std::string Italic(std::string_view text);

}  // namespace manpage
