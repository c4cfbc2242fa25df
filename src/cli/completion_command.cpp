#include "cli/completion_command.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "cli/complete.h"
#include "cli/complete_request.h"
#include "cli/embedded_scripts.h"
#include "platform/text.h"

namespace cli {
namespace {

std::string_view TemplateFor(Shell shell) {
  switch (shell) {
    case Shell::Bash: return embedded::bash_sh;
    case Shell::Zsh: return embedded::zsh_zsh;
    case Shell::Fish: return embedded::fish_fish;
    case Shell::PowerShell: return embedded::powershell_ps1;
  }
  return {};
}

// The program's name as it can stand in shell function and variable names.
std::string Identifier(std::string_view program) {
  std::string ident(program);
  for (char& c : ident) {
    if (!platform::IsAsciiWordChar(c)) c = '_';
  }
  return ident;
}

std::vector<std::string> NoCandidates(Command&, const Args&, std::string_view, int& directive) {
  directive = kDirectiveNoFileComp;
  return {};
}

struct Fill {
  std::string_view placeholder;
  std::string_view value;
};

// Fills every placeholder of text in one pass, so that a value which itself
// looks like a placeholder is never filled again.
std::string FillTemplate(std::string_view text, std::initializer_list<Fill> fills) {
  std::string out;
  out.reserve(text.size() + 256);
  for (size_t at; (at = text.find('@')) != std::string_view::npos;) {
    out.append(text.substr(0, at));
    text.remove_prefix(at);
    const Fill* fill = std::find_if(fills.begin(), fills.end(),
                                    [&](const Fill& f) { return text.starts_with(f.placeholder); });
    if (fill == fills.end()) {
      out += '@';
      text.remove_prefix(1);
    } else {
      out.append(fill->value);
      text.remove_prefix(fill->placeholder.size());
    }
  }
  return out.append(text);
}

struct ShellEntry {
  const char* name;
  Shell shell;
  bool no_options_in_use_line;
  const char* long_desc;
};

constexpr ShellEntry kShells[] = {
    {"bash", Shell::Bash, true,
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
    {"zsh", Shell::Zsh, false,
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
    {"fish", Shell::Fish, false,
     "Generate the autocompletion script for the fish shell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t@PROGRAM@ completion fish | source\n\n"
     "To load completions for every new session, execute once:\n\n"
     "\t@PROGRAM@ completion fish > ~/.config/fish/completions/@PROGRAM@.fish\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"powershell", Shell::PowerShell, false,
     "Generate the autocompletion script for powershell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t@PROGRAM@ completion powershell | Out-String | Invoke-Expression\n\n"
     "To load completions for every new session, add the output of the above command\n"
     "to your powershell profile.\n"},
};

Command& MakeShellCommand(Command& root, const ShellEntry& entry) {
  auto c = std::make_unique<Command>();
  c->use = entry.name;
  c->short_desc = std::string("Generate the autocompletion script for ") + entry.name;
  c->long_desc = FillTemplate(entry.long_desc, {{"@PROGRAM@", root.Name()}});
  c->no_options_in_use_line = entry.no_options_in_use_line;
  c->arg_rule = NoArgs;
  c->complete_args = NoCandidates;
  c->local_options().AddBool("no-descriptions", "", false, "disable completion descriptions");
  const Shell shell = entry.shell;
  c->action = [shell](Command& self, const Args&, Io& io) -> platform::Status {
    const bool descriptions = !self.FindOption("no-descriptions")->bool_value();
    return io.out.Write(ComposeCompletionScript(shell, self.Root().Name(), descriptions));
  };
  return root.Adopt(std::move(c));
}

}  // namespace

std::string ComposeCompletionScript(Shell shell, std::string_view program, bool descriptions) {
  const std::string ident = Identifier(program);
  return FillTemplate(TemplateFor(shell),
                      {{"@PROGRAM@", program},
                       {"@IDENT@", ident},
                       {"@REQUEST@", descriptions ? kRequestName : kRequestNoDescName}});
}

void AttachCompletionCommand(Command& root) {
  if (root.children().empty()) return;
  for (const Command* c : root.children()) {
    if (c->Name() == "completion" || c->HasAlias("completion")) return;
  }
  auto completion = std::make_unique<Command>();
  completion->use = "completion";
  completion->short_desc = "Generate the autocompletion script for the specified shell";
  completion->long_desc = FillTemplate(
      "Generate the autocompletion script for @PROGRAM@ for the specified shell.\n"
      "See each sub-command's help for details on how to use the generated script.\n",
      {{"@PROGRAM@", root.Name()}});
  completion->arg_rule = NoArgs;
  completion->complete_args = NoCandidates;
  Command& attached = root.Adopt(std::move(completion));
  for (const ShellEntry& entry : kShells) attached.Attach(MakeShellCommand(root, entry));
  root.Attach(attached);
}

}  // namespace cli
