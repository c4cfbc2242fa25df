#include "manpage/roff.h"

namespace manpage {

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;
      case '\'':
        out += "\\(aq";
        break;
      case '`':
        out += "\\(ga";
        break;
      case '^':
        out += "\\(ha";
        break;
      case '~':
        out += "\\(ti";
        break;
      case '"':
        out += "\\(dq";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TextLine(std::string_view text) {
  std::string line = Escape(text);
  // A leading "." or "'" would make a control line and a leading blank a break.
  if (!line.empty() && (line[0] == '.' || line[0] == '\'' || line[0] == ' ')) {
    line.insert(0, "\\&");
  }
  return line;
}

namespace {

// Appends in place: g++ 12 warns falsely (-Wrestrict) on a short literal
// added to a temporary string in optimised builds.
std::string Wrap(std::string_view before, std::string_view text, std::string_view after) {
  std::string out(before);
  out += Escape(text);
  out += after;
  return out;
}

}  // namespace

std::string MacroArgument(std::string_view text) { return Wrap("\"", text, "\""); }

std::string Bold(std::string_view text) { return Wrap("\\fB", text, "\\fR"); }

std::string Italic(std::string_view text) { return Wrap("\\fI", text, "\\fR"); }

}  // namespace manpage
