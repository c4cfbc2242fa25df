#!/usr/bin/env bash
# The labels of tests/labels.cmake reach the tests: every rule names at least
# one test of this build (a renamed test would otherwise lose its label, and a
# root test would run in the package build), and ctest's label selection
# gives exactly the tests the rules name. The root label is also checked
# against the tests themselves: the GoogleTest tests that, run by a user who
# is not root, skip for want of root are exactly those it names.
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
# Every GoogleTest program runs whole as the user nobody (or as this user, when
# it is not root), in shards side by side. A test needs root when it skips
# there with a reason that says so.
if ((EUID == 0)) && ! command -v setpriv >/dev/null; then
    echo "skip the root label against the tests run without root (setpriv is not installed)"
    exit $((failures > 0))
fi
as_user=()
((EUID == 0)) && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
shards=8
programs=0
for program in "$build"/tests/*_tests; do
    [[ -x $program && -f $program ]] || continue
    if ! (cd "$work" && "${as_user[@]}" "$program" --gtest_list_tests >/dev/null 2>&1); then
        echo "skip the root label against the tests run without root ($program cannot run as nobody)"
        exit $((failures > 0))
    fi
    programs=$((programs + 1))
    for ((i = 0; i < shards; i++)); do
        # A shard that hangs is cut off well before ctest's own timeout.
        (cd "$work" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
            timeout 120 "${as_user[@]}" "$program" >"$work/$(basename "$program").$i" 2>&1) &
    done
done
wait
check "GoogleTest programs were run without root" yes "$( ((programs >= 5)) && echo yes)"
# "[ RUN      ] A.B", what it printed, then "[  SKIPPED ] A.B (0 ms)".
need_root=$(cat "$work"/*_tests.* | awk '
    /^\[ RUN      \] / { name = $4; said = ""; next }
    /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { if ($4 == name && said ~ /root/) print name; next }
    { said = said "\n" $0 }' | sort -u)
check "the tests that need root are run: some skip without it" yes "$([[ -n $need_root ]] && echo yes)"
check "the root label names exactly the tests that skip without root" "$need_root" \
    "$(names -L '^root$' | grep -v '^shell[.]')"
exit $((failures > 0))
