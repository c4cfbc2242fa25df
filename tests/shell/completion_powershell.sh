#!/usr/bin/env bash
# Drives the PowerShell completion script in pwsh itself: loaded as its help text says,
# `yulegrab completion powershell | Out-String | Invoke-Expression`, then TabExpansion2,
# which is what Tab calls, gives what PowerShell offers for a line. Every case runs in
# one pwsh (it takes a second to start): the cases are collected as PowerShell code,
# each printing its result after a marker line, and checked here afterwards.

# pwsh is a .NET tool: tools/check installs it where dotnet is, into the tools folder.
tools=${DOTNET_TOOLS:-${DOTNET_CLI_HOME:-$HOME}/.dotnet/tools}
[[ -x $tools/pwsh ]] && PATH=$PATH:$tools
if ! command -v pwsh >/dev/null; then
    echo "SKIP: pwsh is not installed (tools/check installs it as a .NET tool where dotnet is on PATH)"
    exit 77
fi

# shellcheck source=tests/shell/completion_lib.bash
source "$(dirname "${BASH_SOURCE[0]}")/completion_lib.bash"
completion_setup pwsh

# starfish and whats are there for the wildcards star* and what? to match.
mkdir -p "$work/cwd/notes" "$work/cwd/docs/sub1" "$work/cwd/docs/sub2" "$work/cwd/my dir" "$work/answers"
touch "$work/cwd/2020.txt" "$work/cwd/data.json" "$work/cwd/docs/readme.md" "$work/cwd/starfish" \
    "$work/cwd/whats"
cd "$work/cwd" || exit 2
fake_script "$work/fake.ps1" powershell

# What the cases share: Offers LINE prints "completion text|list item|tool tip" for each
# match of Tab at the end of LINE (or at CURSOR), Texts LINE only the completion texts;
# FakeArgs prints what fakeprog got last; Run LINE takes the first match into LINE,
# prints the line, runs it and prints what fakeprog got.
prelude=$(
    cat <<'PS1'
param($Work)
function Offers([string]$Line, [int]$Cursor = $Line.Length) {
    (TabExpansion2 -inputScript $Line -cursorColumn $Cursor).CompletionMatches |
        ForEach-Object { "$($_.CompletionText)|$($_.ListItemText)|$($_.ToolTip)" }
}
function Texts([string]$Line) {
    ((TabExpansion2 -inputScript $Line -cursorColumn $Line.Length).CompletionMatches.CompletionText) -join ' '
}
function FakeArgs { Get-Content -LiteralPath "$Work/fake/args" }
function Run([string]$Line) {
    $r = TabExpansion2 -inputScript $Line -cursorColumn $Line.Length
    $Line = $Line.Remove($r.ReplacementIndex, $r.ReplacementLength).Insert($r.ReplacementIndex, $r.CompletionMatches[0].CompletionText)
    $Line
    Invoke-Expression "$Line *>`$null"
    FakeArgs
}
yulegrab completion powershell | Out-String | Invoke-Expression
Get-Content -LiteralPath "$Work/fake.ps1" | Out-String | Invoke-Expression
PS1
)

# expect NAME EXPECTED CODE [ANSWER...]: a case whose PowerShell CODE prints EXPECTED; with
# ANSWER lines ("name|description" for a tab), fakeprog gives them from this case on.
names=()
wanted=()
code=
expect() {
    local n=${#names[@]}
    names+=("$1")
    wanted+=("$2")
    code+="'== $n'"$'\n'
    if (($# > 3)); then
        fake_answer "${@:4}"
        mv "$work/fake/answer" "$work/answers/$n"
        code+="Copy-Item -LiteralPath '$work/answers/$n' '$work/fake/answer'"$'\n'
    fi
    code+="$3"$'\n'
}

expect "root commands" "completion|completion|Generate the autocompletion script for the specified shell
getinput|getinput|Retrieve the 'input' file for a day's puzzle.
getproblem|getproblem|Retrieve a formatted version of the given day's problem.
help|help|Help about any command
session|session|Echo out your Advent of Code session token
today|today|Echo the current day's problem directory" "Offers 'yulegrab '"

expect "get" "getinput|getinput|Retrieve the 'input' file for a day's puzzle.
getproblem|getproblem|Retrieve a formatted version of the given day's problem." "Offers 'yulegrab get'"

expect "options, sorted" "--day|--day|Specify a day to get the input file for.
--force|--force|Force overwriting an existing input file.
--help|--help|help for getinput
--session|--session|Advent of Code Session Token
--year|--year|Specify a year to get the input file for.
-d|-d|Specify a day to get the input file for.
-f|-f|Force overwriting an existing input file.
-h|-h|help for getinput
-y|-y|Specify a year to get the input file for." "Offers 'yulegrab getinput -'"

expect "one option" "--day|--day|Specify a day to get the input file for." "Offers 'yulegrab getinput --d'"

expect "shells" "bash|bash|Generate the autocompletion script for bash
fish|fish|Generate the autocompletion script for fish
powershell|powershell|Generate the autocompletion script for powershell
zsh|zsh|Generate the autocompletion script for zsh" "Offers 'yulegrab completion '"

# Directive 0 and no candidates: PowerShell's own file names, whose tool tip is the full path.
expect "option value: PowerShell's file names" "./2020.txt|2020.txt|$work/cwd/2020.txt
./data.json|data.json|$work/cwd/data.json
./docs|docs|$work/cwd/docs
'./my dir'|my dir|$work/cwd/my dir
./notes|notes|$work/cwd/notes
./starfish|starfish|$work/cwd/starfish
./whats|whats|$work/cwd/whats" "Offers 'yulegrab getinput --year '"
expect "option value: file names that match" "./data.json|data.json|$work/cwd/data.json
./docs|docs|$work/cwd/docs" "Offers 'yulegrab getinput --year d'"

# The script creates the file owner-only and appends to it.
expect "debug file: created owner-only" "-rw-------" "
\$env:BASH_COMP_DEBUG_FILE = \"\$Work/debug\"
\$null = Offers 'yulegrab getinput --ye'
(Get-Item -LiteralPath \"\$Work/debug\").UnixMode"
expect "debug file: lines appended" "========= completion of yulegrab =========
line: yulegrab getinput --ye, cursor: 22, current word: '--ye'
request: yulegrab __complete getinput --ye
directive: 4, 1 line(s)
========= completion of yulegrab =========
line: yulegrab completion, cursor: 20, current word: ''
request: yulegrab __complete completion 
directive: 4, 4 line(s)" "
\$null = Offers 'yulegrab completion '
Remove-Item env:BASH_COMP_DEBUG_FILE
Get-Content -LiteralPath \"\$Work/debug\""

expect "descriptions off: no tool tip but the name" "getinput|getinput|getinput
getproblem|getproblem|getproblem" "
yulegrab completion powershell --no-descriptions | Out-String | Invoke-Expression
Offers 'yulegrab get'"
expect "descriptions off: the request is __completeNoDesc" "request: yulegrab __completeNoDesc getinput --ye" "
\$env:BASH_COMP_DEBUG_FILE = \"\$Work/nodesc\"
\$null = Offers 'yulegrab getinput --ye'
Remove-Item env:BASH_COMP_DEBUG_FILE
Get-Content -LiteralPath \"\$Work/nodesc\" | Select-String -Raw '^request:'
yulegrab completion powershell | Out-String | Invoke-Expression"

# What the script sends: the words before the cursor, taken as PowerShell reads them.
expect "request words and empty current word" "[__complete]
[one]
[--two]
[]" "\$null = Offers 'fakeprog one --two '; FakeArgs" ":4"
expect "quoted words reach the program unquoted" "[__complete]
[a b]
[c d]
[it's]
[e]" "\$null = Offers 'fakeprog ''a b'' \"c d\" ''it''''s'' e'; FakeArgs"
expect "words after the cursor are not sent" "[__complete]
[one]
[tw]" "\$null = Offers 'fakeprog one tw three' 15; FakeArgs"
expect "an earlier statement on the line" "[__complete]
[one]
[]" "\$null = Offers '\$x = 1; fakeprog one '; FakeArgs"
# Legacy argument passing drops an empty argument unless it is written as "".
expect "empty current word with legacy argument passing" "[__complete]
[one]
[]" "\$PSNativeCommandArgumentPassing = 'Legacy'; \$null = Offers 'fakeprog one '
\$PSNativeCommandArgumentPassing = 'Standard'; FakeArgs"

# A candidate is inserted so that PowerShell hands the name back unchanged when the line
# runs: no splitting at blanks, no expansion of variables, escapes, wildcards or ~, and
# quotes kept (the typographic ones are quotes to PowerShell too). "NAME => INSERTED":
while IFS= read -r row; do
    name=${row%% => *}
    expect "inserted and passed back unchanged: $name" "fakeprog ${row#* => }
[$name]" "Run 'fakeprog '" "$name" ":4"
done <<'TABLE'
plain => plain
naïve => naïve
a b => 'a b'
cost$HOME => 'cost$HOME'
back`tick => 'back`tick'
it's => 'it''s'
say"hi => 'say"hi'
star* => 'star*'
what? => 'what?'
~ => '~'
it’s => 'it’’s'
‘single’ => '‘‘single’’'
“double” => '“double”'
semi;colon => 'semi;colon'
@at => '@at'
#hash => '#hash'
(paren) => '(paren)'
{brace} => '{brace}'
a,b => 'a,b'
a&b => 'a&b'
TABLE

expect "descriptions shown, names listed as they are" "'a b'|a b|the first
plain|plain|plain" "Offers 'fakeprog '" "a b|the first" plain ":4"
expect "sorted by default" "alpha mid zeta" "Texts 'fakeprog '" \
    "zeta" "alpha" "mid" ":4"
expect "bit 32 keeps the order" "zeta alpha mid" "Texts 'fakeprog '" \
    "zeta" "alpha" "mid" ":36"

# Nothing to offer: PowerShell would fill in file names, so the script hands back the word
# as it stands (a blank for an empty word), and Tab leaves the line as it is.
expect "error answer: nothing offered, nothing in \$Error" "' '|' '|' '
0" "\$Error.Clear(); Offers 'fakeprog ' | ForEach-Object { \$_ -replace ' ', \"' '\" }; \$Error.Count" "alpha|the first" ":1"
expect "error answer after a word: the word" "al|al|al" "Offers 'fakeprog al'"
expect "an answer without directive: the same" "al|al|al" "Offers 'fakeprog al'" "alpha" "beta"
expect "bit 4 with nothing: the word" "d|d|d" "Offers 'fakeprog d'" ":4"
expect "directive 0 with nothing: PowerShell's file names" "./data.json ./docs" \
    "Texts 'fakeprog d'" ":0"

# The script lists these itself, directories first as Get-ChildItem gives them.
expect "bit 8: files with the extensions, and directories" "docs 'my dir' notes data.json" \
    "Texts 'fakeprog '" "json" ":8"
expect "bit 8 inside a directory, dotted extension" "docs/sub1 docs/sub2 docs/readme.md" \
    "Texts 'fakeprog docs/'" ".txt" "md" ":8"
expect "bit 16: directories only" "docs 'my dir' notes" \
    "Texts 'fakeprog '" ":16"
expect "bit 16 in the named directory" "sub1 sub2" \
    "Texts 'fakeprog s'" "docs" ":16"

expect "nothing went to \$Error in any case" "0" "\$Error.Count"

printf '%s\n%s' "$prelude" "$code" >"$work/cases.ps1"
# No start-up telemetry or update check: the only network here is the package registries.
POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off \
    pwsh -NoProfile -NonInteractive -File "$work/cases.ps1" "$work" >"$work/out" 2>"$work/err"
check "pwsh ran every case" "$?" "0"
check "nothing on stderr" "$(cat "$work/err")" ""

# The profile line that the README gives: where yulegrab is not installed (as after an
# uninstall) pwsh starts without a word; where it is, Tab completes its commands.
line=$(sed -n 's/^ *\(if (Get-Command yulegrab .*\)$/\1/p' "$YULEGRAB_SOURCE_DIR/README.md")
check "the README gives one profile line" "$(wc -l <<<"$line") ${line:+found}" "1 found"
mkdir "$work/no-yulegrab"
ln -s "$(command -v dotnet)" "$work/no-yulegrab/dotnet"
pwsh=$(command -v pwsh)
start_with() { # PATH CODE: pwsh with the profile line, then CODE; both streams
    PATH=$1 POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off \
        "$pwsh" -NoProfile -NonInteractive -Command "$line
$2" 2>&1
}
check "profile line without yulegrab: a quiet start" \
    "$(start_with "$work/no-yulegrab" "'started'")" "started"
check "profile line with yulegrab: completion loaded" \
    "$(start_with "$PATH" "(TabExpansion2 -inputScript 'yulegrab getp' -cursorColumn 13).CompletionMatches.CompletionText")" \
    "getproblem"

# The output of case N: the lines between its marker and the next one.
for n in "${!names[@]}"; do
    check "${names[n]}" "$(awk -v n="$n" '/^== [0-9]+$/ { on = ($2 == n); next } on' "$work/out")" "${wanted[n]}"
done
finish
