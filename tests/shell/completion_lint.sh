#!/usr/bin/env bash
# Lints the completion scripts that `yulegrab completion SHELL` writes: shellcheck for
# bash, `zsh -n`, `fish --no-execute`. pwsh may be missing (completion_powershell.sh runs
# the script where it is), so the PowerShell script is also checked as text. Also checks that the binary writes exactly its
# template filled for the program, the same text the other tests build for fakeprog.

# shellcheck source=tests/shell/completion_lib.bash
source "$(dirname "${BASH_SOURCE[0]}")/completion_lib.bash"
# shellcheck disable=SC2119 # no shell is required: each lint below checks for its own
completion_setup
missing=()
scripts=$YULEGRAB_SOURCE_DIR/src/cli/scripts

for descriptions in "" --no-descriptions; do
    request=__complete
    [[ -n $descriptions ]] && request=__completeNoDesc
    label=${descriptions:-with descriptions}
    for shell in bash zsh fish powershell; do
        # shellcheck disable=SC2086 # an empty $descriptions means no argument
        yulegrab completion "$shell" $descriptions >"$work/$shell.out"
        template=$(ls "$scripts/$shell".*)
        check "$shell ($label): the embedded template, filled" \
            "$(sed -e 's/@PROGRAM@/yulegrab/g' -e 's/@IDENT@/yulegrab/g' -e "s/@REQUEST@/$request/g" "$template")" \
            "$(cat "$work/$shell.out")"
    done

    if command -v shellcheck >/dev/null; then
        check "shellcheck on the bash script ($label)" "" "$(shellcheck -s bash "$work/bash.out" 2>&1)"
    else
        missing+=(shellcheck)
    fi
    if command -v zsh >/dev/null; then
        check "zsh -n on the zsh script ($label)" "" "$(zsh -n "$work/zsh.out" 2>&1)"
    else
        missing+=(zsh)
    fi
    if command -v fish >/dev/null; then
        check "fish --no-execute on the fish script ($label)" "" "$(fish --no-execute "$work/fish.out" 2>&1)"
    else
        missing+=(fish)
    fi
done

# PowerShell: what the script must hold, read from the last composed one (--no-descriptions).
ps=$(cat "$work/powershell.out")
contains() {
    local what
    for what in "$@"; do
        if [[ $ps != *"$what"* ]]; then
            echo "missing: $what"
        fi
    done
}
check "powershell: registers for the program and calls the request command" "" "$(contains \
    "Register-ArgumentCompleter -Native -CommandName 'yulegrab' -ScriptBlock {" \
    "param(\$WordToComplete, \$CommandAst, \$CursorPosition)" \
    "\$request = @('__completeNoDesc') + \$words + @(\$current)" \
    "& \$program @request 2>\$null")"
check "powershell: parses the directive line" "" "$(contains "-match '^:(\\d+)\$'" "\$directive = [int]\$Matches[1]")"
check "powershell: every directive bit" "" "$(contains \
    "\$ErrorCode = 1" "\$NoSpace = 2" "\$NoFile = 4" "\$FilterExt = 8" "\$FilterDirs = 16" "\$KeepOrder = 32" \
    "-band \$ErrorCode" "\$NoSpace asks for nothing more" "-band \$NoFile" "-band \$FilterExt" \
    "-band \$FilterDirs" "-band \$KeepOrder")"
check "powershell: descriptions as tool tips" "" "$(contains \
    "\$name, \$description = \"\$line\" -split \"\`t\", 2" \
    "\$tips = \$descriptions" \
    "[System.Management.Automation.CompletionResult]::new(\$text, \$items[\$i], \$kind, \$tips[\$i])")"
check "powershell: debug file" "" "$(contains "if (\$env:BASH_COMP_DEBUG_FILE) {")"
for pair in "{}" "()" "[]"; do
    check "powershell: balanced $pair" "$(tr -cd "${pair:0:1}" <<<"$ps" | wc -c)" \
        "$(tr -cd "${pair:1:1}" <<<"$ps" | wc -c)"
done

if ((${#missing[@]} > 0)); then
    echo "not linted, missing: $(printf '%s\n' "${missing[@]}" | sort -u | xargs)"
    ((failures == 0)) && exit 77
fi
finish
