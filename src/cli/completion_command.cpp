#include "cli/completion_command.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "cli/complete.h"
#include "cli/embedded_scripts.h"
#include "platform/ascii.h"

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

// Replaces every "%[1]s" in format with name.
std::string Fill(std::string_view format, std::string_view name) {
  constexpr std::string_view kMark = "%[1]s";
  std::string out;
  out.reserve(format.size() + 4 * name.size());
  for (size_t at; (at = format.find(kMark)) != std::string_view::npos;) {
    out.append(format.substr(0, at)).append(name);
    format.remove_prefix(at + kMark.size());
  }
  return out.append(format);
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
     "\tsource <(%[1]s completion bash)\n\n"
     "To load completions for every new session, execute once:\n\n"
     "#### Linux:\n\n"
     "\t%[1]s completion bash > /etc/bash_completion.d/%[1]s\n\n"
     "#### macOS:\n\n"
     "\t%[1]s completion bash > $(brew --prefix)/etc/bash_completion.d/%[1]s\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"zsh", Shell::Zsh, false,
     "Generate the autocompletion script for the zsh shell.\n\n"
     "If shell completion is not already enabled in your environment you will need\n"
     "to enable it.  You can execute the following once:\n\n"
     "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
     "To load completions in your current shell session:\n\n"
     "\tsource <(%[1]s completion zsh)\n\n"
     "To load completions for every new session, execute once:\n\n"
     "#### Linux:\n\n"
     "\t%[1]s completion zsh > \"${fpath[1]}/_%[1]s\"\n\n"
     "#### macOS:\n\n"
     "\t%[1]s completion zsh > $(brew --prefix)/share/zsh/site-functions/_%[1]s\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"fish", Shell::Fish, false,
     "Generate the autocompletion script for the fish shell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t%[1]s completion fish | source\n\n"
     "To load completions for every new session, execute once:\n\n"
     "\t%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish\n\n"
     "You will need to start a new shell for this setup to take effect.\n"},
    {"powershell", Shell::PowerShell, false,
     "Generate the autocompletion script for powershell.\n\n"
     "To load completions in your current shell session:\n\n"
     "\t%[1]s completion powershell | Out-String | Invoke-Expression\n\n"
     "To load completions for every new session, add the output of the above command\n"
     "to your powershell profile.\n"},
};

Command& MakeShellCommand(Command& root, const ShellEntry& entry) {
  auto c = std::make_unique<Command>();
  c->use = entry.name;
  c->short_desc = std::string("Generate the autocompletion script for ") + entry.name;
  c->long_desc = Fill(entry.long_desc, root.Name());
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
  const std::array<std::pair<std::string_view, std::string_view>, 3> fills{{
      {"@PROGRAM@", program},
      {"@IDENT@", ident},
      {"@REQUEST@", descriptions ? "__complete" : "__completeNoDesc"},
  }};

  // One pass over the template, so a name that itself looks like a
  // placeholder is never filled again.
  std::string_view text = TemplateFor(shell);
  std::string script;
  script.reserve(text.size() + 64 * program.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t at = text.find('@', pos);
    if (at == std::string_view::npos) {
      script.append(text.substr(pos));
      break;
    }
    script.append(text.substr(pos, at - pos));
    bool filled = false;
    for (const auto& [placeholder, value] : fills) {
      if (text.substr(at).starts_with(placeholder)) {
        script.append(value);
        pos = at + placeholder.size();
        filled = true;
        break;
      }
    }
    if (!filled) {
      script += '@';
      pos = at + 1;
    }
  }
  return script;
}

void AttachCompletionCommand(Command& root) {
  if (root.children().empty()) return;
  for (const Command* c : root.children()) {
    if (c->Name() == "completion" || c->HasAlias("completion")) return;
  }
  auto completion = std::make_unique<Command>();
  completion->use = "completion";
  completion->short_desc = "Generate the autocompletion script for the specified shell";
  completion->long_desc = Fill(
      "Generate the autocompletion script for %[1]s for the specified shell.\n"
      "See each sub-command's help for details on how to use the generated script.\n",
      root.Name());
  completion->arg_rule = NoArgs;
  completion->complete_args = NoCandidates;
  Command& attached = root.Adopt(std::move(completion));
  for (const ShellEntry& entry : kShells) attached.Attach(MakeShellCommand(root, entry));
  root.Attach(attached);
}

}  // namespace cli
