#!/usr/bin/env bash
# The README's PowerShell forms, run in pwsh as a new account would run them, in a fresh
# home: step 2 puts the variable in $PROFILE, which a later session reads, and gives ELinks
# its two settings; step 3's cookie line gives a file readable by its owner alone whose
# token the program finds; ~/.local/bin goes on the PATH of later sessions; the ~/.local
# removal, from another directory, takes away what `cmake --install` put there and ends
# at home; the profile's lines of the set-up come out again, and the user's own stay.
# shellcheck disable=SC2016 # the single-quoted code is PowerShell's to expand
set -uo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/shell/checks.bash
source "$here/checks.bash"
# shellcheck source=tests/shell/readme_blocks.bash
source "$here/readme_blocks.bash"
tools=${DOTNET_TOOLS:-$HOME/.dotnet/tools}
[[ -x $tools/pwsh ]] && PATH=$PATH:$tools
if ! command -v pwsh >/dev/null; then
    echo "SKIP: pwsh is not installed (tools/check installs it as a .NET tool where dotnet is on PATH)"
    exit 77
fi
program=${YULEGRAB:?YULEGRAB must name the built program}
build=${YULEGRAB_BUILD_DIR:?YULEGRAB_BUILD_DIR must name the build directory of the tests}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
home=$work/home
token=0123456789abcdef0123456789abcdef
pwsh=$(command -v pwsh)
# A .NET tool's pwsh finds its .NET through DOTNET_ROOT where dotnet is not in /usr/bin.
dotnet_root=${DOTNET_ROOT:-}
if [[ -z $dotnet_root ]] && command -v dotnet >/dev/null; then
    dotnet_root=$(dirname "$(readlink -f "$(command -v dotnet)")")
fi

# in_pwsh [-NoProfile] CODE: CODE in a pwsh of the account of $home, from /, both streams.
# Without -NoProfile the session reads $PROFILE first, as every interactive one does.
in_pwsh() {
    local options=()
    [[ $1 != -NoProfile ]] || { options=(-NoProfile); shift; }
    (cd / && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 ${dotnet_root:+DOTNET_ROOT="$dotnet_root"} \
        POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off TERM=dumb \
        "$pwsh" "${options[@]}" -NonInteractive -Command "$1" 2>&1)
}

step2=$(readme_block '^   In PowerShell, put the variable' powershell)
cookie=$(readme_block '^   The cookie line:' powershell)
local_path=$(readme_block '^- \*\*PowerShell:\*\* add it' powershell)
removal=$(readme_block '^### Uninstalling' sh)
profile_lines=$(readme_block '^\*\*The lines that the set-up added' powershell)
completion_line=$(sed -n 's/^ *\(if (Get-Command yulegrab .*\)$/\1/p' "$YULEGRAB_SOURCE_DIR/README.md")
profile=$home/.config/powershell/Microsoft.PowerShell_profile.ps1

fresh_home "$home"
check "step 2 runs without a word" "$(in_pwsh -NoProfile "$step2"; echo "status $?")" "status 0"
check "elinks.conf holds the two settings" "$(cat "$home/.config/elinks/elinks.conf")" \
    'set protocol.http.user_agent = "ELinks (via yulegrab; you@example.com)"
set connection.ssl.cert_verify = 1'
check "a later session has ELINKS_CONFDIR" "$(in_pwsh '$env:ELINKS_CONFDIR')" "$home/.config/elinks"

check "the cookie line runs without a word" \
    "$(in_pwsh -NoProfile "${cookie//53616c7465645f5f/$token}"; echo "status $?")" "status 0"
cookies=$home/.config/elinks/cookies
check "the cookie file is its owner's alone" "$(stat -c %a "$cookies")" 600
expiry=$(cut -f 6 "$cookies")
check "... and holds ELinks' line" "$(cat "$cookies")" \
    "session	$token	adventofcode.com	/	adventofcode.com	$expiry	1	1"
in_30_days=$(date -d '+30 days' +%s)
check "... which expires in 30 days" \
    "$(((expiry - in_30_days) * (expiry - in_30_days) <= 100 ? 1 : 0))" 1
check "... and whose token the program finds" \
    "$(cd / && env -i HOME="$home" PATH=/usr/bin:/bin "$program" session 2>&1)" "$token"
chmod 644 "$cookies"
in_pwsh -NoProfile "${cookie//53616c7465645f5f/$token}" >/dev/null
check "a second cookie line appends, and leaves the file's mode" \
    "$(wc -l <"$cookies") $(stat -c %a "$cookies")" "2 644"

# ~/.local: the install, the PATH lines and the completion line, then the removal.
cmake --install "$build" --prefix "$home/.local" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL cmake --install"; exit 1; }
check "the PATH lines run without a word" "$(in_pwsh -NoProfile "$local_path
(Get-Command yulegrab).Source"; echo "status $?")" "$home/.local/bin/yulegrab
status 0"
echo "$completion_line" >>"$profile"
echo "Set-Alias -Name ll -Value Get-ChildItem" >>"$profile"
check "a later session finds yulegrab and completes it" \
    "$(in_pwsh '(TabExpansion2 -inputScript "yulegrab getp" -cursorColumn 13).CompletionMatches.CompletionText')" \
    "getproblem"
# pwsh keeps files of its own in ~/.local/share/powershell, so ~/.local stays. The
# README's removal names the upstream layout, which a packager's build tree does not
# install; the other builds check it.
if upstream_layout "$build"; then
    check "the removal runs without a word and ends at home" \
        "$(in_pwsh "$removal
\$PWD.Path"; echo "status $?")" "$home
status 0"
    check "... and leaves only pwsh's own files in ~/.local" \
        "$(cd "$home" && find .local -path .local/share/powershell -prune -o -print | sort)" \
        ".local
.local/share"
else
    echo "SKIP the ~/.local removal: $build installs a packager's layout"
fi

check "the profile's lines run without a word" "$(in_pwsh -NoProfile "$profile_lines"; echo "status $?")" \
    "status 0"
check "... and leave the user's own line" "$(cat "$profile")" \
    "Set-Alias -Name ll -Value Get-ChildItem"
check "a later session has neither the variable nor ~/.local/bin" \
    "$(in_pwsh '"[$env:ELINKS_CONFDIR]"; $env:PATH -split ":" | Where-Object { $_ -like "*/.local/*" }')" "[]"
exit $((failures > 0))
