/*
 * Builds the "completion" branch of the command tree from a constant table with one row per shell,
 * and composes the script a chosen shell command prints. Attaching only stores texts, rules and
 * actions; the template is picked and filled when an action runs, by which time the tree has a
 * root to name and the option has been parsed. The shell commands share a single flag in the
 * caller's CompletionCommands, and their actions keep its address, so that object must stay in
 * place as long as the tree is used.
 */
#include "cli/completion_command.h"

#include <iterator>
#include <string>
#include <type_traits>

#include "cli/complete.h"
#include "cli/complete_request.h"
#include "cli/embedded_scripts.h"
#include "platform/text.h"

namespace cli {
namespace {

// The return after the switch covers a value outside the enumerators: it yields an empty template.
std::string_view TemplateFor(Shell shell) {
  switch (shell) {
    case Shell::Bash: return embedded::bash_sh;
    case Shell::Zsh: return embedded::zsh_zsh;
    case Shell::Fish: return embedded::fish_fish;
    case Shell::PowerShell: return embedded::powershell_ps1;
  }
  return {};
}

// Without this directive a shell command would leave it at 0, and the shell could fall back to
// offering file names where no argument is accepted.
std::vector<std::string> NoCandidates(const Invocation&, std::string_view, int* directive) {
  *directive = kDirectiveNoFileComp;
  return {};
}

// One row of the table below. The shell field picks the template, so rows need not follow the
// order of the enumerators.
struct ShellEntry {
  std::string_view name;
  std::string_view short_desc;
  Shell shell;
  bool no_options_in_use_line;
  std::string_view long_desc;
};

// Static storage matters here: the commands keep views of these texts and the actions keep
// references to the rows. "@PROGRAM@" stays unfilled in the long texts until help asks for them.
constexpr ShellEntry kShells[] = {
    {"bash", "Generate the autocompletion script for bash", Shell::Bash, true,
     "Generate the autocompletion script for the bash shell.\n\n"
     "This script depends on the 'bash-completion' package.\n"
     "If it is not installed already, you can install it via your OS's package manager.\n\n"
     "To load completions in your current shell session:\n\n"
     "\tsource <(@PROGRAM@ completion bash)\n\n"
     "To load completions for every new session, execute once:\n\n"
     "#### Linux:\n\n"
     "\t@PROGRAM@ completion bash > /etc/bash_completion.d/@PROGRAM@\n\n"
     "#### macOS:\n\n"
     "\t@PROGRAM@ completion bash > $(brew --prefix)/etc/bash_completion.d/@PROGRAM@\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"zsh", "Generate the autocompletion script for zsh", Shell::Zsh, false,
     "Generate the autocompletion script for the zsh shell.\n\n"
     "If shell completion is not already enabled in your environment you will need\n"
     "to enable it.  You can execute the following once:\n\n"
     "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
     "To load completions in your current shell session:\n\n"
     "\tsource <(@PROGRAM@ completion zsh)\n\n"
     "To load completions for every new session, execute once:\n\n"
     "#### Linux:\n\n"
     "\t@PROGRAM@ completion zsh > \"${fpath[1]}/_@PROGRAM@\"\n\n"
     "#### macOS:\n\n"
     "\t@PROGRAM@ completion zsh > $(brew --prefix)/share/zsh/site-functions/_@PROGRAM@\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"fish", "Generate the autocompletion script for fish", Shell::Fish, false,
     "Generate the autocompletion script for the fish shell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t@PROGRAM@ completion fish | source\n\n"
     "To load completions for every new session, execute once:\n\n"
     "\t@PROGRAM@ completion fish > ~/.config/fish/completions/@PROGRAM@.fish\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"powershell", "Generate the autocompletion script for powershell", Shell::PowerShell, false,
     "Generate the autocompletion script for powershell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t@PROGRAM@ completion powershell | Out-String | Invoke-Expression\n\n"
     "To load completions for every new session, add the output of the above command\n"
     "to your powershell profile.\n"},
};

void MakeShellCommand(const ShellEntry& entry, Command& c, bool* no_descriptions) {
  c.Describe(entry.name, entry.short_desc, entry.long_desc);
  c.no_options_in_use_line = entry.no_options_in_use_line;
  c.arg_rule = NoArgs;
  c.complete_args = NoCandidates;
  // Off by default, so descriptions are on unless the option is given. One flag can serve every
  // shell because a run selects a single command.
  c.local_options().AddBool("no-descriptions", "", false, "disable completion descriptions",
                            no_descriptions);
  // The flag is read through its pointer when the action runs; a copy taken here would always be
  // false. With "completion bash --no-descriptions" it is true by then, so the script calls
  // __completeNoDesc. A failed write becomes the command's own status.
  c.action = [&entry, no_descriptions](const Invocation& inv, Io& io) -> platform::Status {
    return io.out.Write(
        ComposeCompletionScript(entry.shell, inv.command->Root().Name(), !*no_descriptions));
  };
}

}  // namespace

std::string ComposeCompletionScript(Shell shell, std::string_view program, bool descriptions) {
  // The program's name as it can stand in shell function and variable names.
  const std::string ident = platform::AsciiWordChars(program);
  // The request names come from the constants the request command is registered under, so the
  // script and the tree cannot drift apart.
  return FillTemplate(TemplateFor(shell),
                      {{"@PROGRAM@", program},
                       {"@IDENT@", ident},
                       {"@REQUEST@", descriptions ? kRequestName : kRequestNoDescName}});
}

// Call this after the program's own commands are attached, since both checks below see only the
// children root has so far. An early return leaves commands untouched.
void AttachCompletionCommand(Command& root, CompletionCommands& commands) {
  if (root.children().empty()) return;
  for (const Command* c : root.children()) {
    // An alias counts too: a second command answering to "completion" would make the word
    // ambiguous.
    if (c->Name() == "completion" || c->HasAlias("completion")) return;
  }
  // No action is set, so a bare "completion" only shows its help.
  Command& completion = commands.completion;
  completion.Describe(
      "completion", "Generate the autocompletion script for the specified shell",
      "Generate the autocompletion script for @PROGRAM@ for the specified shell.\n"
      "See each sub-command's help for details on how to use the generated script.\n");
  completion.arg_rule = NoArgs;
  completion.complete_args = NoCandidates;
  // The loop indexes both arrays with i, so a row added without room in shells stops the build
  // instead of writing past the end.
  static_assert(std::size(kShells) == std::extent_v<decltype(commands.shells)>);
  for (std::size_t i = 0; i < std::size(kShells); ++i) {
    MakeShellCommand(kShells[i], commands.shells[i], &commands.no_descriptions);
    completion.Attach(commands.shells[i]);
  }
  root.Attach(completion);
}

}  // namespace cli
