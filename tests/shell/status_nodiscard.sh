#!/usr/bin/env bash
# A failure cannot be dropped unseen: with both compilers, a call whose Status
# is ignored draws the nodiscard warning, and a (void) cast, the one way to
# drop it on purpose, draws none.
set -uo pipefail

if [[ ! -d ${YULEGRAB_SOURCE_DIR-} ]]; then
    echo "YULEGRAB_SOURCE_DIR must name the source tree" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"

warned() {  # COMPILER BODY: "warned" or "quiet", for a function body that calls Step
    printf '#include "platform/error.h"\nplatform::Status Step();\nvoid Run() { %s }\n' "$2" >"$work/drop.cpp"
    local out
    out=$("$1" -std=c++20 -Wall -Wextra -fsyntax-only -I"$YULEGRAB_SOURCE_DIR/src" "$work/drop.cpp" 2>&1)
    if [[ $out == *nodiscard* ]]; then
        echo warned
    else
        echo quiet
    fi
}

need g++ clang++
for cxx in g++ clang++; do
    check "$cxx: a dropped Status is flagged" "$(warned "$cxx" 'Step();')" warned
    check "$cxx: a Status cast to void is not" "$(warned "$cxx" '(void)Step();')" quiet
    check "$cxx: a Status that is tested is not" "$(warned "$cxx" 'if (platform::Status s = Step(); s.failed()) return;')" quiet
done
exit $((failures > 0))
