#!/usr/bin/env bash
# `cmake --install` of the test's own build directory: the five files, in the
# layout of the prefix given, the scripts exactly what the installed program
# writes, and the page's version and date those of the newest entry of
# debian/changelog, the version's one home. Then a plain first configure on a
# machine without GoogleTest: it succeeds with the tests off, says so, and puts
# the zsh function where upstream zsh looks. Builds nothing.
set -uo pipefail

# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
src=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
build=${YULEGRAB_BUILD_DIR:?YULEGRAB_BUILD_DIR must name the build directory of the tests}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL cmake --install"; exit 1; }
zsh_dir=$(sed -n 's/^YULEGRAB_ZSH_COMPLETION_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
check "cmake --install --prefix gives the layout, the zsh function in $zsh_dir" "$(
    cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)" "$(
    printf '%s\n' bin/yulegrab share/bash-completion/completions/yulegrab \
        share/fish/vendor_completions.d/yulegrab.fish share/man/man1/yulegrab.1 \
        "$zsh_dir/_yulegrab" | sort)"
program=$work/prefix/bin/yulegrab
check "the installed program runs" 0 "$("$program" --help >/dev/null; echo $?)"
for shell_file in bash:share/bash-completion/completions/yulegrab "zsh:$zsh_dir/_yulegrab" \
    fish:share/fish/vendor_completions.d/yulegrab.fish; do
    shell=${shell_file%%:*}
    check "the installed $shell script is what the installed program writes" "" \
        "$(diff <("$program" completion "$shell") "$work/prefix/${shell_file#*:}" 2>&1)"
done

# ".TH YULEGRAB 1 2026-12-20 "yulegrab 0.1.0" ...": the date is SOURCE_DATE_EPOCH's
# when the build had one (a package build takes it from the changelog too).
version=$(sed -n '1s/^yulegrab (\([^)]*\)).*/\1/p' "$src/debian/changelog")
epoch=${SOURCE_DATE_EPOCH:-$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$src/debian/changelog" | head -n 1)" +%s)}
check "the page carries the changelog's version and date" \
    "$(sed -n 's/^\.TH [^ ]* [^ ]* "*\([^" ]*\)"* "\([^"]*\)".*/\1 \2/p' "$work/prefix/share/man/man1/yulegrab.1")" \
    "$(date -u -d "@$epoch" +%F) yulegrab $version"

cmake -S "$src" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/plain.log" 2>&1
check "a plain configure without GoogleTest succeeds" "$?" 0
check "... and says that it builds without the tests" \
    "$(grep -i 'googletest' "$work/plain.log" | head -n 1)" "-- GoogleTest not found: building without the tests"
check "... with the tests off" "$(grep '^YULEGRAB_TESTS:' "$work/plain/CMakeCache.txt")" "YULEGRAB_TESTS:BOOL=OFF"
check "... and the zsh function for upstream zsh's directory" \
    "$(grep '^YULEGRAB_ZSH_COMPLETION_DIR:' "$work/plain/CMakeCache.txt")" \
    "YULEGRAB_ZSH_COMPLETION_DIR:STRING=share/zsh/site-functions"
exit $((failures > 0))
