# shellcheck shell=bash
# The comparison that every shell test reports with (sourced, not a test of its own).
# The sourcing test sets failures=0 and ends with its count.

# check NAME ACTUAL EXPECTED: "ok NAME", or "FAIL NAME" and a diff.
check() {
    if [[ $2 == "$3" ]]; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/     /'
        failures=$((failures + 1))
    fi
}
