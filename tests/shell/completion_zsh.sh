#!/usr/bin/env bash
# Drives the zsh completion script in an interactive `zsh -f` on a pseudo-terminal
# (zsh/zpty): types a line, presses Tab, and checks the list that zsh shows and the
# line as it stands afterwards. The script is loaded both ways a user loads it:
# sourced after compinit, and from $fpath as _yulegrab. Directive bits that yulegrab
# never sends are checked against fakeprog, whose script comes from the same template.

# shellcheck source=tests/shell/completion_lib.bash
source "$(dirname "${BASH_SOURCE[0]}")/completion_lib.bash"
completion_setup zsh

mkdir -p "$work/cwd/notes" "$work/cwd/docs/sub1" "$work/cwd/docs/sub2" "$work/zfunc"
touch "$work/cwd/2020.txt" "$work/cwd/data.json" "$work/cwd/docs/readme.md"
yulegrab completion zsh >"$work/zfunc/_yulegrab"
fake_script "$work/fake.zsh" zsh

for mode in sourced fpath; do
    {
        echo "PS1='> '"
        # List the candidates on every Tab, all of them, row by row.
        echo "unsetopt listambiguous"
        echo "LISTMAX=0"
        echo "zstyle ':completion:*' list-rows-first true"
        if [[ $mode == fpath ]]; then
            echo "fpath=('$work/zfunc' \$fpath)"
        fi
        echo "autoload -Uz compinit && compinit -u -D"
        if [[ $mode == sourced ]]; then
            echo "source <(yulegrab completion zsh)"
            echo "source '$work/fake.zsh'"
        fi
        # ^X^B writes the line being edited to a file, then prints a marker on the
        # terminal: everything the session printed for the keys before it, the
        # list included, comes before the marker.
        echo "dump-buffer() { print -r -- \"\$BUFFER\" >'$work/buffer'; print -rn -- '[synced]' }"
        echo "zle -N dump-buffer"
        echo "bindkey '^X^B' dump-buffer"
    } >"$work/zshrc.$mode"
done

cat >"$work/driver.zsh" <<'EOF'
zmodload zsh/zpty || exit 77
zmodload zsh/zselect || exit 77
setopt extendedglob
work=$1
failures=0
marker='[synced]'
typeset -g raw buffer alltext pty
typeset -ga entries

check() {
    if [[ $2 == "$3" ]]; then
        print -r -- "ok   $1"
    else
        print -r -- "FAIL $1"
        diff <(print -r -- "$2") <(print -r -- "$3") | sed 's/^/     /'
        (( failures++ ))
    fi
}

# keys KEYS: types them and ^X^B, then reads what the session prints up to the
# marker of ^X^B; leaves that in $raw and the line in $buffer.
keys() {
    zpty -w -n z "$1"$'\C-x\C-b'
    local chunk
    raw=
    until [[ $raw == *"$marker"* ]]; do
        if ! zselect -t 2000 -r $pty; then
            print -r -- "FAIL the session did not answer after ${(q+)1}"
            print -r -- "     it printed: ${(q+)raw}"
            exit 1
        fi
        while zpty -r -t z chunk; do raw+=$chunk; done
    done
    alltext+=$raw
    raw=${raw%%"$marker"*}
    buffer=$(<$work/buffer)
}

# The list below the line: "name  -- description" or "name", one entry each.
parse_listing() {
    local -a rows
    local row name desc
    rows=("${(@f)raw}")
    entries=()
    for row in "${(@)rows[2,-1]}"; do
        # The list ends where the cursor goes back up to the line; zsh shows it
        # again after every widget, so only the first one counts.
        local last=${(M)row:#*$'\e'\[[0-9]#A*}
        row=${row//$'\e'\[[0-9;?]#[A-Za-z]/}
        row=${row//$'\e'[=>]/}
        row=${row%%$'\r'*}
        row=${row%%[[:space:]]#}
        [[ -n $row ]] || continue
        if [[ $row == *' -- '* ]]; then
            desc=${row#* -- }
            for name in ${=row%% -- *}; do entries+=("$name  -- $desc"); done
        else
            for name in ${=row}; do entries+=("$name"); done
        fi
        [[ -z $last ]] || break
    done
}

# tab LINE: completes LINE; leaves the list in $entries and the new line in $buffer.
tab() {
    keys "$1"$'\t'
    [[ -n ${ZPTY_TRACE-} ]] && print -r -- "TRACE ${(q+)raw}"
    parse_listing
    local line=$buffer
    keys $'\C-u'
    buffer=$line
}

listed() { print -r -- "${(F)entries}" }

answer() {
    local tab=$'\t'
    print -r -- "${(F)${(@)argv//|/$tab}}" >$work/fake/answer
}

start() {
    zpty -b z zsh -f -i
    pty=$REPLY
    keys "source $work/zshrc.$1"$'\n'
}

stop() {
    zpty -d z
}

yulegrab_cases() {
    local mode=$1
    tab 'yulegrab '
    check "$mode: root commands" "completion  -- Generate the autocompletion script for the specified shell
getinput  -- Retrieve the 'input' file for a day's puzzle.
getproblem  -- Retrieve a formatted version of the given day's problem.
help  -- Help about any command
session  -- Echo out your Advent of Code session token
today  -- Echo the current day's problem directory" "$(listed)"

    tab 'yulegrab g'
    check "$mode: get, the shared part inserted" "yulegrab get|getinput getproblem" \
        "$buffer|${(j: :)${(@)entries%%  *}}"

    tab 'yulegrab getinput --'
    check "$mode: long options" "--day  -- Specify a day to get the input file for.
--force  -- Force overwriting an existing input file.
--help  -- help for getinput
--session  -- Advent of Code Session Token
--year  -- Specify a year to get the input file for." "$(listed)"

    tab 'yulegrab getinput --ye'
    check "$mode: single option inserted with a blank" "yulegrab getinput --year " "$buffer"

    tab 'yulegrab help c'
    check "$mode: help topic" "yulegrab help completion " "$buffer"

    tab 'yulegrab completion '
    check "$mode: shells" "bash  -- Generate the autocompletion script for bash
fish  -- Generate the autocompletion script for fish
powershell  -- Generate the autocompletion script for powershell
zsh  -- Generate the autocompletion script for zsh" "$(listed)"

    tab 'yulegrab getinput --year '
    check "$mode: option value falls back to file names" "2020.txt data.json docs/ notes/" "${entries[*]}"

    tab 'yulegrab getinput --year=2'
    check "$mode: value after = completes the file name part" "yulegrab getinput --year=2020.txt " "$buffer"
}

cd $work/cwd || exit 2

start fpath
yulegrab_cases "from fpath"
stop

start sourced
yulegrab_cases "sourced"

rm -f $work/debug
keys "export BASH_COMP_DEBUG_FILE=$work/debug"$'\n'
tab 'yulegrab getinput --ye'
check "debug file names the request" "request: yulegrab __complete getinput --ye" "$(grep '^request:' $work/debug)"
check "debug file is owner-only" "600" "$(stat -c %a $work/debug)"
keys $'unset BASH_COMP_DEBUG_FILE\n'

answer "sub|a sub command" ":4"
tab 'fakeprog one --two '
check "request words and empty current word" $'[__complete]\n[one]\n[--two]\n[]' "$(<$work/fake/args)"
tab "fakeprog 'a b' c\\ d \"e"
check "words reach the program unquoted" $'[__complete]\n[a b]\n[c d]\n[e]' "$(<$work/fake/args)"

answer "alpha|the first" ":4"
tab 'fakeprog a'
check "a single candidate gets a blank" "fakeprog alpha " "$buffer"
answer "alpha|the first" ":6"
tab 'fakeprog a'
check "bit 2 no blank after the word" "fakeprog alpha" "$buffer"

answer "zeta|last" "alpha|first" "mid|middle" ":4"
tab 'fakeprog '
check "sorted by default" "alpha mid zeta" "${(j: :)${(@)entries%%  *}}"
answer "zeta|last" "alpha|first" "mid|middle" ":36"
tab 'fakeprog '
check "bit 32 keeps the order" "zeta alpha mid" "${(j: :)${(@)entries%%  *}}"
answer zeta alpha mid ":36"
tab 'fakeprog '
check "bit 32 without descriptions" "zeta alpha mid" "${entries[*]}"

answer ":4"
tab 'fakeprog d'
check "bit 4 with nothing offers nothing" "fakeprog d|" "$buffer|${entries[*]}"
answer ":0"
tab 'fakeprog d'
check "directive 0 with nothing offers file names" "data.json docs/" "${entries[*]}"

answer json ":8"
tab 'fakeprog '
check "bit 8 offers files with the extensions and directories" "data.json docs/ notes/" "${entries[*]}"
answer .txt md ":8"
tab 'fakeprog docs/'
check "bit 8 with several extensions, dotted or not" "readme.md sub1/ sub2/" "${entries[*]}"

answer ":16"
tab 'fakeprog '
check "bit 16 offers directories only" "docs/ notes/" "${entries[*]}"
answer docs ":16"
tab 'fakeprog s'
check "bit 16 looks in the named directory" "sub1/ sub2/" "${entries[*]}"

answer "alpha|the first" ":1"
tab 'fakeprog '
check "bit 1 offers nothing" "fakeprog |" "$buffer|${entries[*]}"
answer alpha beta
tab 'fakeprog '
check "an answer without directive offers nothing" "fakeprog |" "$buffer|${entries[*]}"

answer "host:port|an address" "host:path|a path" ":4"
tab 'fakeprog host:'
check "colons in candidates" $'host:path  -- a path\nhost:port  -- an address' "$(listed)"
answer "host:port" "host:path" ":4"
tab 'fakeprog host:'
check "colons in candidates without descriptions" "host:path host:port" "${entries[*]}"

keys "source <(yulegrab completion zsh --no-descriptions)"$'\n'
tab 'yulegrab get'
check "--no-descriptions" "getinput getproblem" "${entries[*]}"
stop

check "nothing of stderr reaches the terminal" "" "${(M)alltext:#*canned*}"
exit $(( failures > 0 ))
EOF

zsh -f "$work/driver.zsh" "$work"
status=$?
((status == 77)) && exit 77
((status == 0)) || failures=1
finish
