#!/usr/bin/env bash
# Drives the bash completion script in bash itself, once with bash-completion loaded
# and once without it: the registered function runs with COMP_WORDS, COMP_CWORD,
# COMP_LINE and COMP_POINT set as readline sets them, and COMPREPLY and the compopt
# calls are checked. Directive bits that yulegrab never sends are checked against
# fakeprog, whose script comes from the same template. Last, Tab is typed into an
# interactive bash on a pseudo-terminal, where readline does the inserting.

# The two runs happen in subshells so that neither sees what the other loaded.
# shellcheck disable=SC2031
# shellcheck source=tests/shell/completion_lib.bash
source "$(dirname "${BASH_SOURCE[0]}")/completion_lib.bash"
completion_setup bash
bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -r $bash_completion ]]; then
    echo "SKIP: bash-completion is not installed"
    exit 77
fi

mkdir -p "$work/cwd/notes" "$work/cwd/docs/sub1" "$work/cwd/docs/sub2"
touch "$work/cwd/2020.txt" "$work/cwd/data.json" "$work/cwd/docs/readme.md"
cd "$work/cwd" || exit 2

# compopt only works inside a completion that readline started; record its calls instead.
# shellcheck disable=SC2317 # called by the completion script
compopt() {
    local IFS=' '
    compopts+=("$*")
}

# complete_line LINE [WORD...]: completes LINE with the cursor at its end (or at the
# column in $point) through the function registered for its first word. The words are
# those readline makes; by default LINE split at blanks, plus an empty one after a blank.
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${point:-${#1}}
    shift
    if (($# > 0)); then
        COMP_WORDS=("$@")
    else
        read -ra COMP_WORDS <<<"$COMP_LINE"
        [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
    fi
    COMP_CWORD=${cword:-$((${#COMP_WORDS[@]} - 1))}
    COMP_TYPE=${type:-9}
    COMPREPLY=()
    compopts=()
    local registration function
    registration=$(complete -p "${COMP_WORDS[0]}")
    function=${registration#*-F }
    function=${function%% *}
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# The entries with their padding cut off, one a line.
reply() {
    local entry
    for entry in "${COMPREPLY[@]}"; do
        printf '%s\n' "${entry%"${entry##*[! ]}"}"
    done
}

sorted_reply() {
    reply | LC_ALL=C sort
}

widths() {
    local entry
    for entry in "${COMPREPLY[@]}"; do
        printf '%s\n' "${#entry}"
    done | sort -u
}

run_cases() {
    local mode=$1
    COLUMNS=100
    source <(yulegrab completion bash)
    check "$mode: registered for yulegrab" \
        "complete -o default -F __yulegrab_complete yulegrab" "$(complete -p yulegrab)"

    complete_line "yulegrab "
    check "$mode: root commands with descriptions" \
        "completion  (Generate the autocompletion script for the specified shell)
getinput  (Retrieve the 'input' file for a day's puzzle.)
getproblem  (Retrieve a formatted version of the given day's problem.)
help  (Help about any command)
session  (Echo out your Advent of Code session token)
today  (Echo the current day's problem directory)" "$(reply)"
    check "$mode: entries padded to one a line" "99" "$(widths)"
    # With candidates readline never falls back to file names: no compopt call to pay for.
    check "$mode: root directive 4 with candidates changes no option" "" "${compopts[*]}"

    complete_line "yulegrab get"
    check "$mode: get" "getinput  (Retrieve the 'input' file for a day's puzzle.)
getproblem  (Retrieve a formatted version of the given day's problem.)" "$(reply)"

    complete_line "yulegrab getinput --y"
    check "$mode: single option inserted bare" "--year" "$(printf '%s\n' "${COMPREPLY[@]}")"

    complete_line "yulegrab help c"
    check "$mode: help topic" "completion" "$(printf '%s\n' "${COMPREPLY[@]}")"

    complete_line "yulegrab completion "
    check "$mode: shells" "bash  (Generate the autocompletion script for bash)
fish  (Generate the autocompletion script for fish)
powershell  (Generate the autocompletion script for powershell)
zsh  (Generate the autocompletion script for zsh)" "$(reply)"

    complete_line "yulegrab getinput --"
    check "$mode: long options, inherited first" "--session --day --force --help --year" \
        "$(reply | sed 's/  (.*//' | xargs)"

    complete_line "yulegrab getinput --year "
    # Readline completes the file names itself (the registration's -o default, left on):
    # the screens below show what it draws.
    check "$mode: option value leaves the file names to readline" "0|" "${#COMPREPLY[@]}|${compopts[*]}"

    # Readline splits "--year=" into "--year" and "="; the program must still get one word.
    rm -f "$work/debug"
    BASH_COMP_DEBUG_FILE=$work/debug complete_line "yulegrab getinput --year=2" \
        yulegrab getinput --year = 2
    check "$mode: value after = leaves the file names to readline" "0|" "${#COMPREPLY[@]}|${compopts[*]}"
    check "$mode: debug file names the request" "request: yulegrab __complete getinput --year=2" \
        "$(grep '^request:' "$work/debug")"
    check "$mode: debug file is owner-only" "600" "$(stat -c %a "$work/debug")"

    point=12 cword=1 complete_line "yulegrab get extra" yulegrab get extra
    check "$mode: cursor inside the line completes the word before it" $'getinput\ngetproblem' \
        "$(reply | sed 's/  (.*//')"
    # Readline's word runs on past the cursor; only its part before the cursor is completed.
    point=12 cword=1 complete_line "yulegrab gethelp" yulegrab gethelp
    check "$mode: cursor inside a word completes the part before it" $'getinput\ngetproblem' \
        "$(reply | sed 's/  (.*//')"

    type=37 complete_line "yulegrab get"
    check "$mode: menu completion gets bare candidates" $'getinput\ngetproblem' \
        "$(printf '%s\n' "${COMPREPLY[@]}")"
    # M-* (insert-completions) inserts every entry as it stands, as menu completion does.
    type=42 complete_line "yulegrab get"
    check "$mode: M-* gets bare candidates" $'getinput\ngetproblem' \
        "$(printf '%s\n' "${COMPREPLY[@]}")"

    source <(yulegrab completion bash --no-descriptions)
    complete_line "yulegrab get"
    check "$mode: --no-descriptions" $'getinput\ngetproblem' "$(printf '%s\n' "${COMPREPLY[@]}")"

    fake_script "$work/fake.bash" bash
    source "$work/fake.bash"

    fake_answer "sub|a sub command" "--flag|a flag" ":4"
    complete_line "fakeprog one --two "
    check "$mode: request words and empty current word" $'[__complete]\n[one]\n[--two]\n[]' "$(fake_args)"
    complete_line "fakeprog 'a b' c\\ d \"f\\g\\\"\" \"e" fakeprog "'a b'" 'c\ d' '"f\g\""' '"e'
    check "$mode: words reach the program unquoted" $'[__complete]\n[a b]\n[c d]\n[f\\g"]\n[e]' "$(fake_args)"
    check "$mode: no sorting asked for by default" "" "${compopts[*]}"

    fake_answer "alpha|the first" ":2"
    complete_line "fakeprog a"
    check "$mode: bit 2 no space" "alpha" "$(printf '%s\n' "${COMPREPLY[@]}")"
    check "$mode: bit 2 sets nospace and keeps file names" "-o nospace" "${compopts[*]}"

    fake_answer zeta alpha mid ":36"
    complete_line "fakeprog "
    check "$mode: bit 32 keeps the order" $'zeta\nalpha\nmid' "$(printf '%s\n' "${COMPREPLY[@]}")"
    check "$mode: bit 32 sets nosort" "-o nosort|+o default" "$(IFS='|'; echo "${compopts[*]}")"

    fake_answer ":4"
    complete_line "fakeprog d"
    check "$mode: bit 4 with nothing offers nothing, file names off" "0|+o default" \
        "${#COMPREPLY[@]}|${compopts[*]}"

    fake_answer ":0"
    complete_line "fakeprog d"
    check "$mode: directive 0 with nothing leaves the file names to readline" "0|" \
        "${#COMPREPLY[@]}|${compopts[*]}"

    fake_answer json ":8"
    complete_line "fakeprog "
    check "$mode: bit 8 offers files with the extensions and directories" $'data.json\ndocs\nnotes' \
        "$(sorted_reply)"
    fake_answer .txt md ":8"
    complete_line "fakeprog docs/"
    check "$mode: bit 8 with several extensions, dotted or not" $'docs/readme.md\ndocs/sub1\ndocs/sub2' \
        "$(sorted_reply)"

    fake_answer ":16"
    complete_line "fakeprog "
    check "$mode: bit 16 offers directories only" $'docs\nnotes' "$(sorted_reply)"
    fake_answer docs ":16"
    complete_line "fakeprog s"
    check "$mode: bit 16 looks in the named directory" $'sub1\nsub2' "$(sorted_reply)"
    # No directory matches: readline must not fall back to listing file names.
    fake_answer ":16"
    complete_line "fakeprog zz"
    check "$mode: bit 16 with no directory offers nothing, file names off" "0|yes" \
        "${#COMPREPLY[@]}|$([[ " ${compopts[*]} " == *" +o default "* ]] && echo yes)"

    fake_answer "alpha|the first" ":1"
    complete_line "fakeprog "
    check "$mode: bit 1 offers nothing" "0|+o default" "${#COMPREPLY[@]}|${compopts[*]}"

    fake_answer "alpha" "beta"
    complete_line "fakeprog "
    check "$mode: an answer without directive offers nothing" "0" "${#COMPREPLY[@]}"
    # A last line that only starts like a directive is no directive either.
    fake_answer "alpha" ":4x"
    complete_line "fakeprog "
    check "$mode: a malformed directive line offers nothing" "0" "${#COMPREPLY[@]}"

    # Readline replaces only the text after the last ":" of the word.
    fake_answer "host:port|an address" "host:path|a path" ":4"
    complete_line "fakeprog host:p" fakeprog host : p
    check "$mode: candidates cut after the colon" $'[__complete]\n[host:p]' "$(fake_args)"
    check "$mode: colon word" $'port  (an address)\npath  (a path)' "$(reply)"

    COLUMNS=30
    fake_answer "alpha|a description far too long to fit" "beta|short" ":4"
    complete_line "fakeprog "
    check "$mode: long descriptions are cut to the width" $'alpha  (a description far...)\nbeta  (short)' "$(reply)"
    check "$mode: cut entries still fill the line" "29" "$(widths)"

    COLUMNS=40
    fake_answer "alpha|the first" "beta" "gamma|with|tab" ":4"
    complete_line "fakeprog "
    check "$mode: entries with and without descriptions" $'alpha  (the first)\nbeta\ngamma  (with\ttab)' \
        "$(reply)"
    # Candidates are split at line breaks with globbing off: "*" must not become file names.
    fake_answer "*|a star" "d*" "[d]ocs|brackets" ":4"
    complete_line "fakeprog "
    check "$mode: candidates are never globbed" $'*  (a star)\nd*\n[d]ocs  (brackets)' "$(reply)"
    fake_answer "*" "d*" ":4"
    complete_line "fakeprog "
    check "$mode: bare candidates are never globbed" $'*\nd*' "$(reply)"
    check "$mode: globbing is on again afterwards" "noglob off" "$(set -o | grep noglob | tr -s ' \t' ' ')"
}

# Each run counts its failures in its own subshell and reports whether any happened.
(
    source "$bash_completion"
    run_cases "with bash-completion"
    exit $((failures > 0))
) 2>"$work/stderr.with" || failures=$((failures + 1))
(
    run_cases "plain bash"
    exit $((failures > 0))
) 2>"$work/stderr.plain" || failures=$((failures + 1))
check "nothing on stderr" "" "$(cat "$work/stderr.with" "$work/stderr.plain")"

# Readline itself, in an interactive bash: what Tab inserts, and the blank after it.
fake_script "$work/fake.bash" bash
check "Tab in an interactive bash" "yulegrab getinput --year |
yulegrab help completion |
yulegrab get|
fakeprog alpha |
fakeprog alpha|
fakeprog zeta|
yulegrab getinput --year 2020.txt |
yulegrab getinput --year=2020.txt |" "$(typed bash "" $'yulegrab getinput --ye\t' "" $'yulegrab help c\t' \
    "" $'yulegrab g\t' $'alpha|the first\n:4\n' $'fakeprog a\t' $'alpha|the first\n:6\n' $'fakeprog a\t' \
    $'zeta\n:34\n' $'fakeprog \t' "" $'yulegrab getinput --year 2\t' "" $'yulegrab getinput --year=2\t')"

# What the user sees after Tab Tab on an option's value, where the program answers nothing
# and leaves the file names to the shell: the line and the listing, on a pseudo-terminal
# of 80 columns, with bash-completion loaded and without it.
# screens SETUP WORD...: prints, for each WORD typed after `yulegrab getinput --year `, the
# text drawn after the keys (escape sequences and carriage returns removed) and the line.
screens() {
    python3 - "$work" "$YULEGRAB_SOURCE_DIR/tests/support" "$@" <<'PYTHON'
import os, sys

work, support, setup, words = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
sys.path.insert(0, support)
from pty_driver import Terminal

dump = os.path.join(work, "line")
term = Terminal(["bash", "--norc", "--noprofile", "-i"], cwd=os.path.join(work, "screen"),
                env={"TERM": "xterm", "HOME": os.path.join(work, "screen-home")}, rows=24, cols=80)

# ^X^B writes the line to the dump file once every key before it is handled.
def keys(text):
    return term.keys(text, dump, settle=0.2)

term.send(setup + "; PS1='P> '; bind -x '\"\\C-x\\C-b\": printf \"%%s\\n\" \"$READLINE_LINE\" >%s.tmp && mv %s.tmp %s'\n"
          % (dump, dump, dump))
keys("")
for word in words:
    line = "yulegrab getinput --year " + word
    keys(line)
    after, drawn = keys("\t\t")
    # ^X^B redraws the prompt and the line: not part of what Tab drew.
    if drawn.endswith("P> " + after):
        drawn = drawn[: -len("P> " + after)]
    print("[%s] drew %r, line %r" % (word, drawn, after))
    keys("\x15")
term.close()
PYTHON
}

mkdir -p "$work/screen/docs/sub1" "$work/screen/docs/sub2" "$work/screen/my file" "$work/screen/notes" \
    "$work/screen-home/projects"
touch "$work/screen/data.json" "$work/screen/docs/readme.md" "$work/screen/.hidden" \
    "$work/screen/a b.txt" "$work/screen-home/todo.txt"
# The screens of the script that called bash-completion's _filedir (or compgen -f without
# it): readline's own file-name completion must draw the same.
expected=$(cat <<'EOF'
[] drew '\n.hidden    a b.txt    data.json  docs/      my file/   notes/     \nP> yulegrab getinput --year ', line 'yulegrab getinput --year '
[d] drew '\ndata.json  docs/      \nP> yulegrab getinput --year d', line 'yulegrab getinput --year d'
[m] drew 'y\\ file/', line 'yulegrab getinput --year my\\ file/'
[a] drew '\\ b.txt ', line 'yulegrab getinput --year a\\ b.txt '
[docs/] drew '\nreadme.md  sub1/      sub2/      \nP> yulegrab getinput --year docs/', line 'yulegrab getinput --year docs/'
[~/] drew '\nprojects/ todo.txt  \nP> yulegrab getinput --year ~/', line 'yulegrab getinput --year ~/'
[zzz] drew '', line 'yulegrab getinput --year zzz'
EOF
)
load_script="source <(yulegrab completion bash)"
for setup in "source $bash_completion; $load_script" "$load_script"; do
    mode="plain bash"
    [[ $setup == *bash_completion* ]] && mode="with bash-completion"
    check "$mode: Tab Tab on an option's value, as the user sees it" "$expected" \
        "$(screens "$setup" "" "d" "m" "a" "docs/" "~/" "zzz")"
done
finish
