#!/usr/bin/env bash
# The committed table of printable code points is exactly what the generator
# writes: nobody edited it by hand, and the generator still runs (on the
# Unicode version it asserts).
set -uo pipefail

source_dir=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
table=$source_dir/src/platform/print_ranges.inc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! python3 "$source_dir/tools/gen_unicode_tables.py" "$work/print_ranges.inc"; then
    echo "FAIL tools/gen_unicode_tables.py did not run"
    exit 1
fi
if ! diff -u "$table" "$work/print_ranges.inc"; then
    echo "FAIL $table differs from what tools/gen_unicode_tables.py writes; regenerate it"
    exit 1
fi
echo "ok   $table matches the generator"
