#!/usr/bin/env bash
# The labels of tests/labels.cmake reach the tests: every rule names at least
# one test of this build (a renamed test would otherwise lose its label, and a
# root test would run in the package build), and ctest's label selection
# gives exactly the tests the rules name.
set -uo pipefail

# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
src=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
build=${YULEGRAB_BUILD_DIR:?YULEGRAB_BUILD_DIR must name the build directory of the tests}
failures=0

# "  Test #12: Suite.Name" lines: the names alone.
names() { ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p' | sort; }
all=$(names)
[[ -n $all ]] || { echo "FAIL ctest lists no test"; exit 1; }

# The rules: lines such as '  root "^(RealElinksTest|WriteFailureTest)[.]"'.
rules=$(sed -n 's/^ *\(root\|pwsh\|slow\|once\) "\(.*\)")\{0,1\}$/\1 \2/p' "$src/tests/labels.cmake")
[[ -n $rules ]] || { echo "FAIL no rule read from tests/labels.cmake"; exit 1; }
declare -A named
while read -r label pattern; do
    pattern=${pattern%\"}
    matched=$(grep -E -- "$pattern" <<<"$all")
    check "$label rule $pattern names a test" "$([[ -n $matched ]] && echo yes)" yes
    named[$label]+=$matched$'\n'
done <<<"$rules"

for label in "${!named[@]}"; do
    check "ctest -L $label gives the tests its rules name" "$(names -L "^$label\$")" \
        "$(grep . <<<"${named[$label]}" | sort -u)"
done
exit $((failures > 0))
