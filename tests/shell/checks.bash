# shellcheck shell=bash
# The comparison that every shell test reports with (sourced, not a test of its own).
# The sourcing test sets failures=0 and ends with its count.

# need TOOL...: skips the test (exit status 77) unless every tool is on PATH.
need() {
    local tool
    for tool; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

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
