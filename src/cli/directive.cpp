/*
 * Turns a completion directive's bit mask into text by walking a fixed table, so names come out in
 * table order: 6 gives "no-space, no-file-completion".
 */
#include "cli/directive.h"

namespace cli {

std::string DirectiveNames(int directive) {
  struct Bit {
    int bit;
    const char* name;
  };
  static constexpr Bit kBits[] = {
      {kDirectiveError, "error"},
      {kDirectiveNoSpace, "no-space"},
      {kDirectiveNoFileComp, "no-file-completion"},
      {kDirectiveFilterFileExt, "filter-file-extensions"},
      {kDirectiveFilterDirs, "filter-directories"},
      {kDirectiveKeepOrder, "keep-order"},
  };
  std::string out;
  for (const Bit& b : kBits) {
    // Bits without a row are skipped, so 64 alone still yields "default".
    if (!(directive & b.bit)) continue;
    if (!out.empty()) out += ", ";
    out += b.name;
  }
  return out.empty() ? "default" : out;
}

}  // namespace cli
