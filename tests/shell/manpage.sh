#!/usr/bin/env bash
# The manual page that the build generates agrees with --help: for every command
# (found by walking "Available Commands:" from the root), its description and
# every line of its "Flags:" appear in the command's subsection of the rendered
# page, and every "Global Flags:" line under OPTIONS; the clock's defaults read
# as words. The page is also lint-clean for groff, man and (when installed) mandoc.
set -uo pipefail

if [[ ! -x ${YULEGRAB-} ]]; then
    echo "YULEGRAB must name the built binary" >&2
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

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
