#!/usr/bin/env bash
# Every C++ file of the tree is as clang-format-14 writes it under
# .clang-format: one format, kept by the tool rather than by review.
set -uo pipefail
source "$(dirname "$0")/checks.bash"
failures=0

source_dir=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
need clang-format-14
cd "$source_dir" || exit 1
# The generated Unicode table is the generator's to format.
mapfile -t files < <(find src tests tools fuzz bench \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) \
    ! -name print_ranges.inc | sort)
check "C++ files were found" yes "$( ((${#files[@]} > 50)) && echo yes)"
unformatted=()
for f in "${files[@]}"; do
    clang-format-14 --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
check "every C++ file is formatted (clang-format-14 -i FILE mends one)" \
    "$(printf '%s\n' "${unformatted[@]}")" ""

# The check itself: a file put out of format is seen.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp .clang-format "$tmp/"
printf 'int  main( ) {return 0;}\n' >"$tmp/bad.cpp"
status=0
clang-format-14 --style=file --dry-run -Werror "$tmp/bad.cpp" >/dev/null 2>&1 || status=$?
check "an unformatted file fails the check" yes "$( ((status != 0)) && echo yes)"
exit $((failures > 0))
