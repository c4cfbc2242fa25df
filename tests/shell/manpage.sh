#!/usr/bin/env bash
# The manual page that the build generates agrees with --help: for every command
# (found by walking "Available Commands:" from the root), its description and
# every line of its "Flags:" appear in the command's subsection of the rendered
# page, and every "Global Flags:" line under OPTIONS; the clock's defaults read
# as words. Every message that the program can be made to print with a fake
# ELinks is in DIAGNOSTICS as printed, every message the source makes is there
# (every string literal of src/ with words in it, however a message is put
# together from them), and every message there is one the source makes. The
# page is also lint-clean for groff, man and (when installed) mandoc.
set -uo pipefail

if [[ ! -x ${YULEGRAB-} || ! -f ${YULEGRAB_CLOCK_SHIM-} ]]; then
    echo "YULEGRAB and YULEGRAB_CLOCK_SHIM must name the built binary and the clock's preload library" >&2
    exit 2
fi
page=$(dirname "$YULEGRAB")/share/man/man1/yulegrab.1
if [[ ! -f $page ]]; then
    echo "FAIL $page is missing: it is made by the default build target (yulegrab_man)"
    exit 1
fi
# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
need man groff
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0


# contains NAME HAYSTACK NEEDLE
contains() {
    if [[ $2 == *"$3"* ]]; then
        return 0
    fi
    echo "FAIL $1"
    echo "     missing: $3"
    failures=$((failures + 1))
    return 1
}

check "groff -ww -z -man is silent" "" "$(groff -ww -z -man "$page" 2>&1)"
check "man --warnings is silent" "" "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
if command -v mandoc >/dev/null; then
    check "mandoc -T lint is silent" "" "$(mandoc -T lint -W warning "$page" 2>&1)"
else
    echo "skip mandoc -T lint (mandoc is not installed)"
fi

# Wide enough that nothing is broken or hyphenated.
LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$page" >"$work/page.txt" 2>/dev/null

# Runs of white space as one blank, so that line breaks do not matter.
squeeze() {
    tr -s ' \t\n' '   ' | sed 's/^ //; s/ $//'
}

# section HEADING: the rendered text under a section ("OPTIONS") or a
# subsection ("yulegrab getinput"), up to the next heading.
section() {
    awk -v want="$1" '
        /^[A-Z]/ || /^   [^ ]/ { inside = ($0 == want || $0 == "   " want); next }
        inside' "$work/page.txt" | squeeze
}

# The description that --help shows, as the page writes it: a word broken
# with a hyphen at a line end is whole, "#### Title" is a plain title.
description() {
    sed '/^Usage:$/,$d' | sed -e ':a' -e '/[[:alpha:]]-$/{N;s/-\n\([[:lower:]]\)/\1/;ta' -e '}' |
        sed 's/^#### //' | squeeze
}

# option_lines SECTION: the lines under "Flags:" or "Global Flags:" of a help text.
option_lines() {
    awk -v want="$1:" '$0 == want { inside = 1; next } /^$/ { inside = 0 } inside'
}

# check_options COMMAND-PATH HELP-SECTION PAGE-SECTION-TEXT
check_options() {
    local line left help default expected
    while IFS= read -r line; do
        # "  -d, --day int    Specify a day ... (default 5)": names, three or more blanks, help.
        if [[ ! $line =~ ^\ +((-[^\ ]+,\ )?--[^\ ]+(\ int|\ string)?)\ {3,}(.*)$ ]]; then
            echo "FAIL $1: cannot read the option line '$line'"
            failures=$((failures + 1))
            continue
        fi
        left=${BASH_REMATCH[1]}
        help=${BASH_REMATCH[4]}
        default=
        if [[ $help =~ ^(.*)\ \(default\ (.*)\)$ ]]; then
            help=${BASH_REMATCH[1]}
            default=${BASH_REMATCH[2]}
        fi
        case "$left|$default" in
            *--year\ int\|[0-9]*) default="the current year" ;;
            *--day\ int\|[0-9]*) default="the current day of the month" ;;
        esac
        expected="$left $help"
        [[ -n $default ]] && expected+=" (default: $default)"
        options_checked=$((options_checked + 1))
        if contains "$1: '$left' is in the page as in --help" "$4 " "$expected "; then
            if [[ -z $default && "$4 " == *"$expected (default"* ]]; then
                echo "FAIL $1: the page shows a default for '$left' that --help does not"
                failures=$((failures + 1))
            fi
        fi
    done < <(option_lines "$2" <<<"$3")
}

options_text=$(section OPTIONS)
checked=0
options_checked=0

# walk PATH...: checks the command named by the words and its subcommands.
walk() {
    local help name heading text
    help=$("$YULEGRAB" "$@" --help)
    printf '%s\n' "$help" >>"$work/help.txt"
    heading=$(printf '%s ' yulegrab "$@")
    heading=${heading% }
    if (($# == 0)); then
        text=$(section DESCRIPTION)
        contains "yulegrab: DESCRIPTION holds the root's description" "$text" \
            "$(description <<<"$help")"
        check_options "yulegrab" Flags "$help" "$options_text"
    else
        text=$(section "$heading")
        if [[ -z $text ]]; then
            echo "FAIL $heading: no subsection in the page"
            failures=$((failures + 1))
            return
        fi
        contains "$heading: the description is in its subsection" "$text" "$(description <<<"$help")"
        check_options "$heading" Flags "$help" "$text"
        check_options "$heading" "Global Flags" "$help" "$options_text"
    fi
    checked=$((checked + 1))
    while read -r name _; do
        walk "$@" "$name"
    done < <(awk '$0 == "Available Commands:" { inside = 1; next } /^$/ { inside = 0 } inside' <<<"$help")
}
walk

# The root, getinput, getproblem, session, today, help, completion and its four shells.
check "every command was compared" 11 "$checked"
echo "     ($options_checked option lines of --help compared)"
check "the page shows no clock value as a default" "" \
    "$(grep -E '\(default: [0-9]' "$work/page.txt")"

# DIAGNOSTICS names each message as the program prints it. Every message that
# a fake elinks on PATH (or none) can bring about is provoked here and looked
# for in that section, with the workspace written as the page's example root.
diagnostics=$(awk '/^DIAGNOSTICS$/ { inside = 1; next } /^[A-Z]/ { inside = 0 } inside' \
    "$work/page.txt" | squeeze)
mkdir "$work/bin" "$work/nothing"
cat >"$work/bin/elinks" <<'FAKE'
#!/bin/sh
# FAKE_ELINKS: a file whose bytes to print, "exit N", "local" (ELinks'
# refusal of a local file), or "kill".
case $FAKE_ELINKS in
    exit\ *) exit "${FAKE_ELINKS#exit }" ;;
    local) echo 'ELinks: Local file access is not allowed in anonymous mode' >&2; exit 1 ;;
    kill) kill -KILL $$ ;;
    *) cat "$FAKE_ELINKS" ;;
esac
FAKE
chmod +x "$work/bin/elinks"
# answer NAME TEXT: what the fake prints (\n and \r as in printf), as the site sends it.
answer() { printf %b "$2" >"$work/$1"; }
answer login 'Puzzle inputs differ by user.  Please log in to get your puzzle input.\n'
answer locked "Please don't repeatedly request this endpoint before it unlocks! The calendar \
countdown is synchronized with the server time; the link will be enabled on the calendar the \
instant this puzzle becomes available.\n"
answer missing '404 Not Found\n'
answer gateway '<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center>\
<h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n'
answer untitled '<!DOCTYPE html>\n<html><body><p>Down for maintenance.</p></body></html>\n'
answer unavailable '503 Service Unavailable\n'
answer busy '\n                           429 Too Many Requests\n\n   ------\n   nginx\n'
answer puzzle '1\n2\n3\n'
answer empty ''
answer cut '1\n2\n3'
answer gzip '\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\n'
answer cdn 'error code: 1015'
answer chunked '6\r\n1 2 3\n\r\n0\r\n\r\n'

# provoke SETUP ANSWER ARGS...: runs the program in a fresh workspace prepared
# by SETUP (none, nomark, input, yearfile, inputdir, noelinks; confdir sets
# ELINKS_CONFDIR, which the others leave unset), the fake ELinks giving
# ANSWER, and looks for its "Error:" line in DIAGNOSTICS.
diagnostics_checked=0
provoked=()
run_with=()  # what the program runs under: a set clock
provoke() {
    local setup=$1 answer=$2 ws status message label path=$work/bin:$PATH confdir=
    shift 2
    label="yulegrab $* ($setup, elinks: ${answer##*/})"
    ws=$(mktemp -d "$work/ws.XXXXXX")
    [[ $setup == nomark ]] || : >"$ws/go.mod"
    case $setup in
        input) mkdir -p "$ws/2024/day05" && echo old >"$ws/2024/day05/input" ;;
        yearfile) echo not a directory >"$ws/2023" ;;
        inputdir) mkdir -p "$ws/2024/day05/input" ;;
        noelinks) path=$work/nothing ;;
        confdir) confdir=$ws/elinks ;;
    esac
    message=$(cd "$ws" && ELINKS_CONFDIR=$confdir PATH=$path FAKE_ELINKS=$answer \
        "${run_with[@]}" "$YULEGRAB" "$@" 2>&1 >/dev/null)
    status=$?
    message=${message%%$'\n'*}
    diagnostics_checked=$((diagnostics_checked + 1))
    if [[ $status -ne 1 || $message != "Error: "* ]]; then
        echo "FAIL $label: expected exit status 1 and an Error: line"
        echo "     got status $status and '$message'"
        failures=$((failures + 1))
        return
    fi
    message=${message#Error: }
    provoked+=("${message//"$ws"//home/alice/aoc}")
    contains "DIAGNOSTICS has what $label says" "$diagnostics" "${message//"$ws"//home/alice/aoc}" &&
        echo "ok   DIAGNOSTICS has what $label says"
}
provoke none "" getinpt
provoke none "" getinput --bogus
provoke none "" today -x
provoke none "" getinput --day
provoke none "" getinput ---day=3
provoke none "" getinput -d 08
provoke none "" getinput --force=maybe
provoke none "" completion bash extra
provoke nomark "" getinput
provoke input "$work/puzzle" getinput -y 2024 -d 5
provoke yearfile "$work/puzzle" getinput -f -y 2023 -d 5
provoke inputdir "$work/puzzle" getinput -f -y 2024 -d 5
provoke noelinks "" getinput -y 2024 -d 5
provoke none "exit 1" getinput -y 2024 -d 5
provoke none kill getproblem -y 2024 -d 5
provoke none "$work/login" getinput -y 2024 -d 5
provoke confdir "$work/login" getinput -y 2024 -d 5
# A locked puzzle's refusal names its moment, and a past year when the moment is
# a season away: each on a clock set by the preload library clock_shim.
clock=(env TZ=UTC LD_PRELOAD="$YULEGRAB_CLOCK_SHIM")
run_with=("${clock[@]}" YULEGRAB_FAKE_TIME=1796904000)  # 2026-12-10 12:00 UTC
provoke none "$work/locked" getinput -y 2026 -d 12
run_with=("${clock[@]}" YULEGRAB_FAKE_TIME=1798804800)  # 2027-01-01 12:00 UTC
provoke none "$work/locked" getinput
run_with=()
provoke none "$work/locked" getinput -y 2026 -d 30
provoke none "$work/missing" getproblem -y 24 -d 5
provoke none "$work/gateway" getinput -y 2024 -d 5
provoke none "$work/untitled" getinput -y 2024 -d 5
provoke none "$work/unavailable" getinput -y 2024 -d 5
provoke none "$work/busy" getproblem -y 2024 -d 5
provoke none "$work/empty" getinput -y 2024 -d 5
provoke none "$work/cut" getinput -y 2024 -d 5
provoke none "$work/gzip" getinput -y 2024 -d 5
provoke none "$work/cdn" getinput -y 2024 -d 5
provoke none "$work/chunked" getinput -y 2024 -d 5
provoke none local getinput -y 2024 -d 5
provoke none "" __complete
echo "     ($diagnostics_checked messages looked for in DIAGNOSTICS)"
# Two that are no "Error:" line with status 1: help's report and a failed write of a result.
provoked+=("$("$YULEGRAB" help bogus 2>&1 >/dev/null | head -n 1)")
message=$(cd "$work" && "$YULEGRAB" today 2>&1 >/dev/full)
provoked+=("${message#Error: }")
for message in "${provoked[@]: -2}"; do
    contains "DIAGNOSTICS has '$message'" "$diagnostics" "$message"
done

# DIAGNOSTICS and the code may not drift apart in either direction. What the
# code makes a message from: the leading text of each Error("..."),
# Error::Wrap("..."), ExecError(name, "...") and Fail("..."), each operation
# named to SystemErrorMessage, which starts "op path: ...", and the messages
# kept as named texts, listed below with where they are. Each must show in
# DIAGNOSTICS; each message there must be one provoked above or begin with one
# of them. Lines that never reach the user are named here with the reason.
named=(
    "the site did not finish answering within two minutes"  # helpers/elinks.h, kSiteTimedOut
    "the site's answer passed 64 MiB"                       # helpers/elinks.h, kAnswerTooLong
    "the site sent ELinks to an address it cannot fetch"     # helpers/elinks.h, kElinksStuck
)
not_shown=(
    "interrupted"                                 # the signal ends the run first
    "unable to find a command for arguments: "    # completion's debug log
    "Error while parsing flags from args "        # completion's debug log
    "Subcommand '"                                # completion's debug log
)
made=$(grep -rhoE '(Error|Wrap|Fail)\("[^"]*|ExecError\([^,]*, "[^"]*|SystemErrorMessage\("[^"]*"' \
    "$YULEGRAB_SOURCE_DIR/src" | sed -E 's/^SystemErrorMessage\("([^"]*)"$/op \1/;
        s/^(Error|Wrap|Fail)\("/text /; s/^ExecError\([^,]*, "/text /' | sort -u)
texts=() ops=()
for text in "${named[@]}"; do
    if grep -rqF "\"$text" "$YULEGRAB_SOURCE_DIR/src"; then
        texts+=("$text")
    else
        echo "FAIL the source no longer holds the message '$text' that this test names"
        failures=$((failures + 1))
    fi
done
while IFS= read -r line; do
    case $line in
        op\ *) ops+=("${line#op }") ;;
        text\ *)
            for skip in "${not_shown[@]}"; do [[ ${line#text } == "$skip" ]] && continue 2; done
            texts+=("${line#text }") ;;
    esac
done <<<"$made"
check "the code's messages were found" yes "$( ((${#texts[@]} > 10 && ${#ops[@]} > 10)) && echo yes)"
for text in "${texts[@]}"; do
    contains "DIAGNOSTICS shows the code's message that begins '$text'" "$diagnostics" "$(squeeze <<<"$text")"
done
for op in "${ops[@]}"; do
    if [[ ! $diagnostics =~ (^|[^[:alnum:]])"$op"([^[:alnum:]]|$) ]]; then
        echo "FAIL DIAGNOSTICS names no failure of '$op', which the code reports"
        failures=$((failures + 1))
    fi
done
# However a message is built, its words stand in string literals of src/: a
# message written whole, its parts joined around values, a template's text
# between its placeholders. Every literal with words in it (two lower-case
# words in a row) is a text the program shows: it is in DIAGNOSTICS, or it is
# help that --help shows (or the page's NAME line), or it is named below with
# the reason why it is neither. So a new message, however it is put
# together, fails here until DIAGNOSTICS has it.
# Texts of the site and of ELinks that the program looks for and prints, if
# at all, only quoted as they came:
matched=(
    "Puzzle inputs differ by user. Please log in to get your puzzle input."
    "Please don't repeatedly request this endpoint before it unlocks!"
    "ELinks: Local file access is not allowed in anonymous mode"
    "<!doctype html"
)
# Texts never shown as they stand:
unshown=(
    "this command"                          # help's option text for a command without a name
    "a bit of kDirectiveBits"               # a static_assert's, for the compiler
    "ranges must be sorted"                 # a static_assert's, for the compiler
    "Completion ended with directive:"      # the request's report to the shell, not the user
    "' does not support flag '"             # completion's debug log
    "Request shell completion choices"      # the hidden request command's help
    "__complete is a special command"       # the hidden request command's help
    "set connection.ssl.cert_verify = 1"    # an argument of ELinks
    # Under the input's entry, which names the problem file too.
    "cowardly refusing to overwrite existing problem (use -f to force)"
)
# Help, an unknown command's report with its suggestions, and the page's name line.
shown=$( { cat "$work/help.txt"; "$YULEGRAB" help bogus 2>&1; "$YULEGRAB" getinpt 2>&1
    section NAME; } | squeeze)
literals=$(python3 - "$YULEGRAB_SOURCE_DIR/src" <<'PYTHON'
import codecs, pathlib, re, sys
# Comments, raw strings and character literals are passed over; adjacent
# string literals are one text.
token = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"((?:[^"\\\n]|\\.)*)"'
                   r"|'(?:[^'\\\n]|\\.)*'", re.S)
words = re.compile(r"[a-z]+ [a-z]+")
for path in sorted(pathlib.Path(sys.argv[1]).rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    text = path.read_text()
    literals, end = [], None
    for m in token.finditer(text):
        if m.group(2) is None:
            end = None
            continue
        if end is not None and not text[end:m.start()].strip():
            literals[-1][1] += m.group(2)
        else:
            literals.append([text.count("\n", 0, m.start()) + 1, m.group(2)])
        end = m.end()
    for line, body in literals:
        value = codecs.decode(body.encode("latin-1"), "unicode_escape")
        # "@PROGRAM@" and the like: a template's placeholders.
        for piece in re.split(r"@[A-Z]+@", value):
            piece = " ".join(piece.split())
            if words.search(piece):
                print(f"src/{path.relative_to(sys.argv[1])}:{line}\t{piece}")
PYTHON
)
check "the literals with words were read" yes "$( (($(wc -l <<<"$literals") > 50)) && echo yes)"
for text in "${matched[@]}" "${unshown[@]}"; do
    if ! grep -qF -- "$text" <<<"$(cut -f2 <<<"$literals")"; then
        echo "FAIL no literal of src/ holds '$text' any longer, which this test names"
        failures=$((failures + 1))
    fi
done
literals_checked=0
while IFS=$'\t' read -r where text; do
    literals_checked=$((literals_checked + 1))
    [[ $diagnostics == *"$text"* || $shown == *"$text"* ]] && continue
    for known in "${matched[@]}" "${unshown[@]}" "${not_shown[@]}"; do
        [[ $text == "$(squeeze <<<"$known")"* ]] && continue 2
    done
    echo "FAIL $where: the page's DIAGNOSTICS lacks the text '$text'"
    failures=$((failures + 1))
done <<<"$literals"
echo "     ($literals_checked literals of src/ found in DIAGNOSTICS, in help or named here)"

listed=0
while IFS= read -r message; do
    listed=$((listed + 1))
    for known in "${provoked[@]}"; do [[ $message == "$known" ]] && continue 2; done
    for text in "${texts[@]}"; do [[ $message == "$text"* ]] && continue 2; done
    for op in "${ops[@]}"; do [[ $message == "$op "* || $message == "$op:"* ]] && continue 2; done
    echo "FAIL DIAGNOSTICS lists '$message', which the code no longer makes"
    failures=$((failures + 1))
done < <("$(dirname "$YULEGRAB")/yulegrab_manpage" --messages)
echo "     (${#texts[@]} messages and ${#ops[@]} operations of the code, $listed messages of the page tied)"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
