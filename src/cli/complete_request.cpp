#include "cli/complete_request.h"

#include <algorithm>
#include <string>

#include "cli/complete.h"
#include "cli/convert.h"
#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace cli {
namespace {

using platform::TrimSpace;

// The descriptions variable: "<NAME>_COMPLETION_DESCRIPTIONS" with every
// character outside [A-Z0-9_] replaced by "_".
std::string DescriptionsVariable(std::string_view prefix) {
  constexpr std::string_view kSuffix = "_COMPLETION_DESCRIPTIONS";
  std::string name;
  name.reserve(prefix.size() + kSuffix.size());
  for (char c : prefix) name += platform::IsAsciiWordChar(c) ? platform::ToAsciiUpper(c) : '_';
  return name += kSuffix;
}

// The fixed one read when the program's own variable is empty: the prefix "CLI".
constexpr char kSharedDescriptionsVariable[] = "CLI_COMPLETION_DESCRIPTIONS";

bool DescriptionsWanted(const Invocation& inv) {
  if (inv.called_by == kRequestNoDescName) return false;
  const Command& root = inv.command->Root();
  auto value = platform::GetEnv(DescriptionsVariable(root.Name()).c_str());
  if (!value || value->empty()) value = platform::GetEnv(kSharedDescriptionsVariable);
  // A value that is not a truth value leaves them on.
  bool on = true;
  return !value || ParseBool(*value, &on).failed() || on;
}

// The report's line in *out: the names of the set bits joined by ", ", or "default" when
// none is set.
void WriteDirectiveReport(int directive, std::string* out) {
  constexpr std::string_view kStart = "Completion ended with directive: ";
  *out = kStart;
  for (const DirectiveBit& bit : kDirectiveBits) {
    if (!(directive & bit.value)) continue;
    if (out->size() > kStart.size()) *out += ", ";
    *out += bit.name;
  }
  if (out->size() == kStart.size()) *out += "default";
  *out += '\n';
}

// Debug lines go to stderr and, when BASH_COMP_DEBUG_FILE names a file, are
// appended to it. The file is the user's alone: the lines hold typed words.
void Debug(Io& io, const std::string& message) {
  const std::string line = "[Debug] " + message;
  if (const auto path = platform::GetEnv("BASH_COMP_DEBUG_FILE"); path && !path->empty()) {
    // A debugging aid: a file that cannot be written must not change the answer.
    (void)platform::AppendToFile(*path, line, 0600);
  }
  (void)io.err.Write(line);
}

platform::Status AnswerRequest(const Invocation& inv, Io& io) {
  CompletionAnswer a;
  if (platform::Status s = Complete(inv.command->Root(), inv.args, &a); s.failed()) {
    Debug(io, "[Error] " + s.error().message() + "\n");
  }
  const bool descriptions = DescriptionsWanted(inv);
  // One buffer for the answer and then the report, which every directive's names fit.
  std::string out;
  out.reserve(std::max<size_t>(a.lines.size() + 16, 192));
  for (std::string_view rest = a.lines; !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size() + 1);
    if (!descriptions) line = line.substr(0, line.find('\t'));
    out += TrimSpace(line);
    out += '\n';
  }
  out += ':';
  out += std::to_string(a.directive);
  out += '\n';
  (void)io.out.Write(out);  // the shell reads what arrives; nothing to report
  WriteDirectiveReport(a.directive, &out);
  (void)io.err.Write(out);
  return {};
}

}  // namespace

bool CallsCompletionRequest(const Args& words) {
  return !words.empty() && (words[0] == kRequestName || words[0] == kRequestNoDescName);
}

void AttachCompletionRequestCommand(Command& root, Command& request) {
  static constexpr std::string_view kAliases[] = {kRequestNoDescName};
  request.Describe("__complete [command-line]",
                   "Request shell completion choices for the specified command-line",
                   "__complete is a special command that is used by the shell completion logic\n"
                   "to request completion choices for the specified command-line.");
  request.aliases = kAliases;
  request.hidden = true;
  request.only_when_called = true;
  request.no_options_in_use_line = true;
  request.no_option_parsing = true;
  request.runs_startup_hooks = false;
  request.arg_rule = MinimumArgs(1);
  request.action = AnswerRequest;
  root.Attach(request);
}

}  // namespace cli
