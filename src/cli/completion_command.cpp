#include "cli/completion_command.h"

#include <string>

#include "cli/complete_request.h"
#include "cli/embedded_scripts.h"
#include "platform/text.h"

namespace cli {
namespace {

// One shell: its command's texts and the template of its script, which lives
// as shell code in src/cli/scripts/ and is embedded at build time. Adding a
// shell is a row here and its script; the commands are attached in this order.
struct Shell {
  std::string_view name;
  std::string_view short_desc;
  std::string_view script;
  bool no_options_in_use_line;
  std::string_view long_desc;
};

constexpr Shell kShells[] = {
    {"bash", "Generate the autocompletion script for bash", embedded::bash_sh, true,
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
    {"zsh", "Generate the autocompletion script for zsh", embedded::zsh_zsh, false,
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
    {"fish", "Generate the autocompletion script for fish", embedded::fish_fish, false,
     "Generate the autocompletion script for the fish shell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t@PROGRAM@ completion fish | source\n\n"
     "To load completions for every new session, execute once:\n\n"
     "\t@PROGRAM@ completion fish > ~/.config/fish/completions/@PROGRAM@.fish\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"powershell", "Generate the autocompletion script for powershell", embedded::powershell_ps1,
     false,
     "Generate the autocompletion script for powershell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t@PROGRAM@ completion powershell | Out-String | Invoke-Expression\n\n"
     "To load completions for every new session, add the output of the above command\n"
     "to your powershell profile.\n"},
};

// The script of shell made for the program's name: it registers completion for
// that name and asks the program's request command for candidates, the one
// without descriptions when they are not wanted.
std::string ComposeScript(const Shell& shell, std::string_view program, bool descriptions) {
  // The program's name as it can stand in shell function and variable names.
  const std::string ident = platform::AsciiWordChars(program);
  return FillTemplate(shell.script,
                      {{"@PROGRAM@", program},
                       {"@IDENT@", ident},
                       {"@REQUEST@", descriptions ? kRequestName : kRequestNoDescName}});
}

void MakeShellCommand(const Shell& shell, Command& c, bool* no_descriptions) {
  c.Describe(shell.name, shell.short_desc, shell.long_desc);
  c.no_options_in_use_line = shell.no_options_in_use_line;
  c.arg_rule = NoArgs;
  c.no_file_arguments = true;
  c.local_options().AddBool("no-descriptions", "", false, "disable completion descriptions",
                            no_descriptions);
  c.action = [&shell, no_descriptions](const Invocation& inv, Io& io) -> platform::Status {
    return io.out.Write(ComposeScript(shell, inv.command->Root().Name(), !*no_descriptions));
  };
}

}  // namespace

void AttachCompletionCommand(Command& root, CompletionCommands& commands) {
  if (root.children().empty()) return;
  for (const Command* c : root.children()) {
    if (c->Name() == "completion" || c->HasAlias("completion")) return;
  }
  Command& completion = commands.completion;
  completion.Describe(
      "completion", "Generate the autocompletion script for the specified shell",
      "Generate the autocompletion script for @PROGRAM@ for the specified shell.\n"
      "See each sub-command's help for details on how to use the generated script.\n");
  completion.arg_rule = NoArgs;
  completion.no_file_arguments = true;
  commands.shells.reserve(std::size(kShells));
  for (const Shell& shell : kShells) {
    Command& c = commands.shells.emplace_back();
    MakeShellCommand(shell, c, &commands.no_descriptions);
    completion.Attach(c);
  }
  root.Attach(completion);
}

}  // namespace cli
