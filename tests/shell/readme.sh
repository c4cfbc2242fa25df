#!/usr/bin/env bash
# The README's example of an error report is what the program prints: the
# command line of its console block, run in a workspace where that day's input
# exists and on the date that the block's defaults show, writes exactly the
# lines under it. A new option, or a help text changed, fails here until the
# README shows it too.
set -uo pipefail

if [[ ! -x ${YULEGRAB-} || ! -f ${YULEGRAB_CLOCK_SHIM-} || ! -d ${YULEGRAB_SOURCE_DIR-} ]]; then
    echo "YULEGRAB, YULEGRAB_CLOCK_SHIM and YULEGRAB_SOURCE_DIR must name the binary, the clock's" \
        "preload library and the source tree" >&2
    exit 2
fi
# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The first console block under "When something goes wrong": "$ COMMAND", then its output.
awk '/^## When something goes wrong/ { section = 1 }
     section && /^```console$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside' "$YULEGRAB_SOURCE_DIR/README.md" >"$work/block"
command_line=$(sed -n '1s/^\$ //p' "$work/block")
sed 1d "$work/block" >"$work/expected"
read -r year day < <(sed -n 's/.* -y \([0-9]*\) -d \([0-9]*\)$/\1 \2/p' <<<"$command_line")
default_year=$(sed -n 's/.*--year int .*(default \([0-9]*\))$/\1/p' "$work/expected")
default_day=$(sed -n 's/.*--day int .*(default \([0-9]*\))$/\1/p' "$work/expected")
check "the README's block runs yulegrab getinput -y YEAR -d DAY" yes \
    "$([[ $command_line == "yulegrab getinput "* && -n $year && -n $day ]] && echo yes)"
check "the README's block shows the two defaults" yes \
    "$([[ -n $default_year && -n $default_day ]] && echo yes)"

mkdir -p "$work/bin" "$work/aoc/$year/day$(printf %02d "$day")"
ln -s "$YULEGRAB" "$work/bin/yulegrab"
: >"$work/aoc/go.mod"
echo old >"$work/aoc/$year/day$(printf %02d "$day")/input"
now=$(date -u -d "$default_year-12-$default_day 12:00" +%s)
# The command line as the README gives it, words split as a shell splits them.
read -ra words <<<"$command_line"
(cd "$work/aoc" && PATH=$work/bin:$PATH TZ=UTC LD_PRELOAD=$YULEGRAB_CLOCK_SHIM \
    YULEGRAB_FAKE_TIME=$now "${words[@]}") >"$work/out" 2>&1
check "it fails with status 1" 1 "$?"
check "it prints the README's lines" "" "$(diff "$work/out" "$work/expected")"
exit $((failures > 0))
