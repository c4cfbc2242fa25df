#!/usr/bin/env bash
# Drives the fish completion script in fish itself: `yulegrab completion fish | source`,
# then `complete -C LINE` lists what fish offers for LINE, candidate and description.
# Directive bits that yulegrab never sends are checked against fakeprog, whose script
# comes from the same template. Last, Tab is typed into an interactive fish.

# shellcheck source=tests/shell/completion_lib.bash
source "$(dirname "${BASH_SOURCE[0]}")/completion_lib.bash"
completion_setup fish

mkdir -p "$work/cwd/notes" "$work/cwd/docs/sub1" "$work/cwd/docs/sub2"
touch "$work/cwd/2020.txt" "$work/cwd/data.json" "$work/cwd/docs/readme.md"
cd "$work/cwd" || exit 2
fake_script "$work/fake.fish" fish

# offers LOAD LINE...: loads a script with the fish command LOAD, then prints what fish
# offers for each LINE in turn, all in one fish, with a line "--" after each.
offers() {
    # shellcheck disable=SC2016 # fish code, expanded by fish
    fish --no-config -c '
        eval $argv[1]
        for line in $argv[2..-1]
            complete -C"$line"
            echo --
        end' -- "$@"
}

yulegrab_offers() {
    offers "yulegrab completion fish | source" "$1" | sed '$d'
}

fake_offers() {
    offers "source $work/fake.fish" "$1" | sed '$d'
}

names() {
    cut -f1 | xargs
}

tab=$'\t'

check "root commands" "completion${tab}Generate the autocompletion script for the specified shell
getinput${tab}Retrieve the 'input' file for a day's puzzle.
getproblem${tab}Retrieve a formatted version of the given day's problem.
help${tab}Help about any command
session${tab}Echo out your Advent of Code session token
today${tab}Echo the current day's problem directory" "$(yulegrab_offers "yulegrab ")"

check "get" "getinput${tab}Retrieve the 'input' file for a day's puzzle.
getproblem${tab}Retrieve a formatted version of the given day's problem." "$(yulegrab_offers "yulegrab get")"

check "single option" "--year${tab}Specify a year to get the input file for." \
    "$(yulegrab_offers "yulegrab getinput --y")"

check "options: what the request answers" \
    "$(yulegrab __complete getinput - 2>/dev/null | sed '$d' | LC_ALL=C sort)" \
    "$(yulegrab_offers "yulegrab getinput -" | LC_ALL=C sort)"

check "help topic" "completion${tab}Generate the autocompletion script for the specified shell" \
    "$(yulegrab_offers "yulegrab help c")"

check "shells" "bash fish powershell zsh" "$(yulegrab_offers "yulegrab completion " | names)"

check "option value falls back to file names" "2020.txt data.json docs/ notes/" \
    "$(yulegrab_offers "yulegrab getinput --year " | names)"
check "value after = completes the file name part" "--year=2020.txt" \
    "$(yulegrab_offers "yulegrab getinput --year=2" | names)"

check "--no-descriptions" "getinput
getproblem" "$(offers "yulegrab completion fish --no-descriptions | source" "yulegrab get" | sed '$d')"

rm -f "$work/debug"
BASH_COMP_DEBUG_FILE=$work/debug yulegrab_offers "yulegrab getinput --ye" >/dev/null
check "debug file names the request" "request: yulegrab __complete getinput --ye" \
    "$(grep '^request:' "$work/debug")"
check "debug file is owner-only" "600" "$(stat -c %a "$work/debug")"
check "a debug file changes no offer" "2020.txt data.json docs/ notes/" \
    "$(BASH_COMP_DEBUG_FILE=$work/debug yulegrab_offers "yulegrab getinput --year " | names)"

fake_answer "sub|a sub command" ":4"
fake_offers "fakeprog one --two " >/dev/null
check "request words and empty current word" $'[__complete]\n[one]\n[--two]\n[]' "$(fake_args)"
check "one request per completion" "1" "$(fake_calls)"
fake_offers "fakeprog 'a b' c\\ d \"e" >/dev/null
check "words reach the program unquoted" $'[__complete]\n[a b]\n[c d]\n[e]' "$(fake_args)"
fake_offers "fakeprog x 'a b" >/dev/null
check "a single-quoted current word" $'[__complete]\n[x]\n[a b]' "$(fake_args)"
fake_offers "fakeprog x a\\ b" >/dev/null
check "a backslash in the current word is taken off" $'[__complete]\n[x]\n[a b]' "$(fake_args)"
fake_offers "fakeprog 'a b' c" >/dev/null
check "a quoted word before a plain current word" $'[__complete]\n[a b]\n[c]' "$(fake_args)"
# A current word over two lines stays one argument, its lines joined by a blank.
fake_offers $'fakeprog one "a\nb' >/dev/null
check "a quoted current word over two lines" $'[__complete]\n[one]\n[a b]' "$(fake_args)"
fake_offers $'fakeprog x(echo\na)y' >/dev/null
check "a current word over two lines in ()" $'[__complete]\n[x(echo a)y]' "$(fake_args)"
fake_offers $'fakeprog $x[1\n2]' >/dev/null
check "a current word over two lines in []" $'[__complete]\n[$x[1 2]]' "$(fake_args)"
fake_offers $'fakeprog {a,\nb' >/dev/null
check "a current word over two lines in {}" $'[__complete]\n[{a, b]' "$(fake_args)"
fake_offers $'fakeprog a\\\nb' >/dev/null
check "a current word over two lines after a backslash" "2" "$(fake_args | wc -l)"
mkdir -p "$work/home/bin"
ln -s "$work/bin/fakeprog" "$work/home/bin/fakeprog"
HOME=$work/home fake_offers "~/bin/fakeprog x" >/dev/null
check "a program given as ~/path" $'[__complete]\n[x]' "$(fake_args)"

# twice SCRIPT LINE...: in one fish, loads SCRIPT and completes "fakeprog ", then makes
# LINE... the fake's answer and completes again; a line "==" between the two offers.
twice() {
    local script=$1
    shift
    # shellcheck disable=SC2016 # fish code, expanded by fish
    fish --no-config -c '
        source $argv[1]
        complete -C"fakeprog "
        echo ==
        printf "%s\n" $argv[3..-1] >$argv[2]
        complete -C"fakeprog "' -- "$script" "$work/fake/answer" "$@"
}

# The answer of one completion must not be reused by the next one on the same line.
fake_answer "first" ":4"
check "a new completion on the same line asks again" $'first\n==\nsecond' \
    "$(twice "$work/fake.fish" second :4)"
check "one request for each of them" "2" "$(fake_calls)"
fake_answer "zeta" "alpha" ":36"
check "an answer in its own order, then a sorted one" $'zeta\nalpha\n==\nbeta\ngamma' \
    "$(twice "$work/fake.fish" gamma beta :4)"
check "one request for each of those" "2" "$(fake_calls)"

# Fish may try the two entries in either order: the same answers with them swapped.
{ sed '$d' "$work/fake.fish" | sed '$d'; tail -n1 "$work/fake.fish"; tail -n2 "$work/fake.fish" | head -n1; } \
    >"$work/swapped.fish"
check "swapped entries: the script has them the other way round" \
    "$(tail -n2 "$work/fake.fish" | grep '^complete -c fakeprog -f' | tac)" "$(tail -n2 "$work/swapped.fish")"
fake_answer "zeta" "alpha" ":36"
check "swapped entries: each answer once, in its order" $'zeta\nalpha\n==\nbeta\ngamma' \
    "$(twice "$work/swapped.fish" gamma beta :4)"
check "swapped entries: one request for each" "2" "$(fake_calls)"

fake_answer "alpha|the first" ":4"
check "descriptions" "alpha${tab}the first" "$(fake_offers "fakeprog a")"
fake_answer "alpha|the first" ":6"
check "bit 2: a second candidate keeps fish from adding a blank" "alpha${tab}the first
alpha." "$(fake_offers "fakeprog a")"
fake_answer "alpha|the first" "alps" ":6"
check "bit 2 with two candidates offers them as they are" "alpha${tab}the first
alps" "$(fake_offers "fakeprog al")"

fake_answer "zeta|last" "alpha|first" "mid|middle" ":4"
check "sorted by default" "alpha mid zeta" "$(fake_offers "fakeprog " | names)"
fake_answer "zeta|last" "alpha|first" "mid|middle" ":36"
check "bit 32 keeps the order" "zeta alpha mid" "$(fake_offers "fakeprog " | names)"

fake_answer ":4"
check "bit 4 with nothing offers nothing" "" "$(fake_offers "fakeprog d")"
fake_answer ":0"
check "directive 0 with nothing offers file names" "data.json docs/" "$(fake_offers "fakeprog d" | names)"
fake_answer ":64"
check "bits unknown to the script are ignored" "data.json docs/" "$(fake_offers "fakeprog d" | names)"

fake_answer json ":8"
check "bit 8 offers files with the extensions and directories" "data.json docs/ notes/" \
    "$(fake_offers "fakeprog " | names)"
fake_answer .txt md ":8"
check "bit 8 with several extensions, dotted or not" "docs/readme.md docs/sub1/ docs/sub2/" \
    "$(fake_offers "fakeprog docs/" | names)"

fake_answer ":16"
check "bit 16 offers directories only" "docs/ notes/" "$(fake_offers "fakeprog " | names)"
fake_answer docs ":16"
check "bit 16 looks in the named directory" "sub1/ sub2/" "$(fake_offers "fakeprog s" | names)"
fake_answer no-such-dir ":16"
check "bit 16 with a missing directory offers nothing" "" "$(fake_offers "fakeprog d")"

fake_answer "alpha|the first" ":1"
check "bit 1 offers nothing" "" "$(fake_offers "fakeprog ")"
fake_answer alpha beta
check "an answer without directive offers nothing" "" "$(fake_offers "fakeprog ")"
fake_answer
check "an empty answer offers nothing" "" "$(fake_offers "fakeprog " </dev/null)"
fake_answer alpha "" beta ":4"
check "empty lines are no candidates" "alpha beta" "$(fake_offers "fakeprog " | names)"
fake_answer alpha "" ":2"
check "bit 2: an empty line is no second candidate" "alpha alpha." "$(fake_offers "fakeprog a" | names)"
fake_answer "" ":0"
check "directive 0 with only an empty line offers file names" "data.json docs/" "$(fake_offers "fakeprog d" | names)"

fake_answer "host:port|an address" "host:path|a path" ":4"
check "colons in candidates" "host:path${tab}a path
host:port${tab}an address" "$(fake_offers "fakeprog host:")"

# complete -C cannot show whether fish puts a blank after the word; Tab in fish can.
check "Tab in an interactive fish" "yulegrab getinput --year |
yulegrab help completion |
fakeprog alpha |
fakeprog alpha|
fakeprog alpha|
fakeprog zeta|" "$(typed fish "" $'yulegrab getinput --ye\t' "" $'yulegrab help c\t' \
    $'alpha|the first\n:4\n' $'fakeprog a\t' $'alpha|the first\n:6\n' $'fakeprog a\t' \
    $'alpha\n:2\n' $'fakeprog al\t' $'zeta\n:34\n' $'fakeprog \t')"

check "nothing on stderr" "" "$(offers "source $work/fake.fish" "fakeprog " 2>&1 >/dev/null)"

# An open fish whose program is removed after the script was loaded (uninstalled while
# the shell ran): Tab draws nothing but the line, as in bash. fish itself would print
# "Unknown command" under the prompt. Prints the line after Tab and, on a second line,
# the words drawn that the user did not type, with the program there and then gone.
gone() {
    python3 - "$work" "$YULEGRAB" "$YULEGRAB_SOURCE_DIR/tests/support" <<'PYTHON'
import os, re, shutil, sys

work, binary, support = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, support)
from pty_driver import Terminal

bindir = os.path.join(work, "gone")
os.makedirs(bindir)
program = os.path.join(bindir, "yulegrab")
shutil.copy(binary, program)
dump = os.path.join(work, "line")
# The program's directory alone on PATH: another yulegrab installed on the
# machine would answer in its place. Fish and mv are named by their paths.
fish, mv = shutil.which("fish"), shutil.which("mv")
term = Terminal([fish, "--no-config", "-i", "-C",
                 "yulegrab completion fish | source; set -g fish_autosuggestion_enabled 0; "
                 "function fish_prompt; echo -n 'P> '; end; function fish_title; end; "
                 "bind \\cx\\cb 'commandline >%s.tmp; %s %s.tmp %s'" % (dump, mv, dump, dump)],
                env={"TERM": "xterm", "PATH": bindir,
                     "XDG_DATA_HOME": os.path.join(work, "gone-data"),
                     "XDG_CONFIG_HOME": os.path.join(work, "gone-config")})

# ^X^B writes the line once fish has handled every key.
def keys(text):
    return term.keys(text, dump, settle=0.2)

keys("")
for step in ("there", "gone"):
    if step == "gone":
        os.remove(program)
    line, drawn = keys("yulegrab getinput --ye\t")
    print(line + "|")
    print(" ".join(re.sub(r"yulegrab|getinput|--year|--ye", " ", drawn).split()) + "|")
    keys("\x15")
term.close()
PYTHON
}
check "Tab after the program was removed draws nothing" "yulegrab getinput --year |
|
yulegrab getinput --ye|
|" "$(gone)"
finish
