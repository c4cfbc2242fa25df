#include "cli/complete_request.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/complete.h"
#include "cli/convert.h"
#include "cli/select.h"
#include "platform/env.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace cli {
namespace {

using platform::TrimSpace;

// The descriptions variable: "<NAME>_COMPLETION_DESCRIPTIONS" with every
// character outside [A-Z0-9_] replaced by "_".
std::string DescriptionsVariable(std::string_view prefix) {
  std::string v;
  for (char c : platform::AsciiUpper(prefix) + "_COMPLETION_DESCRIPTIONS") {
    v += platform::IsAsciiWordChar(c) ? c : '_';
  }
  return v;
}

// The fixed prefix read when the program's own variable is empty.
constexpr std::string_view kSharedDescriptionsPrefix = "CLI";

bool DescriptionsWanted(const Command& self) {
  if (self.called_as == kRequestNoDescName) return false;
  const Command& root = const_cast<Command&>(self).Root();
  auto value = platform::GetEnv(DescriptionsVariable(root.Name()));
  if (!value || value->empty()) value = platform::GetEnv(DescriptionsVariable(kSharedDescriptionsPrefix));
  bool on = true;
  const bool is_truth_value = value && ParseBool(*value, on).ok();
  return is_truth_value ? on : true;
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

platform::Status AnswerRequest(Command& self, const Args& words, Io& io) {
  Command& root = self.Root();
  CompletionAnswer a = Complete(root, words);
  if (a.error) Debug(io, "[Error] " + *a.error + "\n");
  const bool descriptions = DescriptionsWanted(self);
  std::string out;
  for (std::string line : a.candidates) {
    if (!descriptions) line = line.substr(0, line.find('\t'));
    line = line.substr(0, line.find('\n'));
    out += TrimSpace(line);
    out += '\n';
  }
  out += ':';
  out += std::to_string(a.directive);
  out += '\n';
  (void)io.out.Write(out);  // the shell reads what arrives; nothing to report
  (void)io.err.Write("Completion ended with directive: " + DirectiveNames(a.directive) + "\n");
  return {};
}

}  // namespace

void AttachCompletionRequestCommand(Command& root, const Args& words) {
  Command* request = root.Adopted(kRequestName);
  if (!request) {
    auto c = std::make_unique<Command>();
    c->use = std::string(kRequestName) + " [command-line]";
    c->aliases = {kRequestNoDescName};
    c->short_desc = "Request shell completion choices for the specified command-line";
    c->long_desc = std::string(kRequestName) +
                   " is a special command that is used by the shell completion logic\n"
                   "to request completion choices for the specified command-line.";
    c->hidden = true;
    c->no_options_in_use_line = true;
    c->no_option_parsing = true;
    c->arg_rule = MinimumArgs(1);
    c->action = AnswerRequest;
    request = &root.Adopt(std::move(c));
  }
  root.Attach(*request);
  Selection sel = Select(root, words);
  if (sel.error || sel.command != request) root.Detach(*request);
}

}  // namespace cli
