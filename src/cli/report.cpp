/*
 * Composes an error report in one string and sends it with a single Write; the selected flag
 * decides between the command's usage block and a one-line hint naming its path.
 */
#include "cli/report.h"

#include <string>

#include "cli/help.h"

namespace cli {

void ReportError(Io& io, Command& cmd, std::string_view message, bool selected) {
  std::string out = "Error: ";
  out += message;
  out += '\n';
  if (selected) {
    out += UsageText(cmd);
    out += '\n';
  } else {
    out += "Run '" + cmd.Path() + " --help' for usage.\n";
  }
  (void)io.err.Write(out);  // nothing is left to tell if stderr fails
}

void ReportPlainError(Io& io, std::string_view message) {
  std::string out = "Error: ";
  out += message;
  out += '\n';
  (void)io.err.Write(out);
}

}  // namespace cli
