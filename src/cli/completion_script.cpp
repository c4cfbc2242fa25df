/*
 * Composes a shell's completion script by copying its template from left to right and swapping in
 * the program's name, its identifier form and the request command. Inserted values go straight to
 * the output and are not scanned.
 */
#include "cli/completion_script.h"

#include <array>
#include <utility>

#include "cli/embedded_scripts.h"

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
  // Works byte by byte on a copy: "my-tool" becomes "my_tool", and each byte of a multibyte
  // character becomes its own underscore.
  std::string ident(program);
  for (char& c : ident) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!keep) c = '_';
  }
  return ident;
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
  // Only an estimate to save reallocations; the string still grows if the values need more.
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
    // No placeholder is a prefix of another, so their order does not matter.
    for (const auto& [placeholder, value] : fills) {
      if (text.substr(at).starts_with(placeholder)) {
        script.append(value);
        pos = at + placeholder.size();
        filled = true;
        break;
      }
    }
    // An "@" that opens no placeholder is ordinary script text. Stepping past it keeps the loop
    // moving: "a@b" gives "a", then "@", then "b".
    if (!filled) {
      script += '@';
      pos = at + 1;
    }
  }
  return script;
}

}  // namespace cli
