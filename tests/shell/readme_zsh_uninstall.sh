#!/usr/bin/env bash
# The README's uninstall as an open zsh meets it: a zsh started with the README's
# ~/.zshrc lines over a `cmake --install` into ~/.local, which has not completed yulegrab
# yet, runs the README's ~/.local removal itself; then Tab after `yulegrab` prints zsh's
# "function definition file not found" (the fault the README names), and after each of
# the README's cures it prints nothing.
# shellcheck disable=SC2016,SC2028 # the steps are the driver's, with zsh's code in them
set -uo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/shell/checks.bash
source "$here/checks.bash"
# shellcheck source=tests/shell/readme_blocks.bash
source "$here/readme_blocks.bash"
need zsh python3
build=${YULEGRAB_BUILD_DIR:?YULEGRAB_BUILD_DIR must name the build directory of the tests}
# The README's removal names the upstream layout, which a packager's build tree does not
# install (Debian's puts zsh's file in vendor-completions); the other builds run this.
if ! upstream_layout "$build"; then
    echo "SKIP: $build installs a packager's layout, not the README's"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
home=$work/home

zshrc_lines=$(readme_block '^- \*\*zsh:\*\* put these lines' zsh)
removal=$(readme_block '^### Uninstalling' sh)
lines_sh=$(readme_block '^\*\*The lines that the set-up added' sh)
# The cures, as the README gives them: `exec zsh`, and the line that keeps the shell.
cure_line=$(sed -n '/keep it and drop the note with$/{n;s/^`\([^`]*\)`.*/\1/p}' \
    "$YULEGRAB_SOURCE_DIR/README.md")
check "the README gives the line that keeps the shell" "$cure_line" \
    "unfunction _yulegrab; compdef -d yulegrab"
check "the README gives exec zsh" \
    "$(grep -c 'Start it afresh with `exec zsh`' "$YULEGRAB_SOURCE_DIR/README.md")" 1

# Tab after "yulegrab g" with the shell's error stream to a file, the line cleared, then a
# marker that only the shell's output holds (the typed line shows "$((1+1))"). zsh writes
# its message there; the file is read once the session is over. The line is typed once the
# prompt is drawn: keys typed before zsh's line editor takes the terminal are echoed by the
# terminal and reach zsh as typed ahead, and zsh completes nothing on a Tab among them.
tab() {
    printf 'send exec 2>%s; echo redirected-$((1+1))\\r\nexpect redirected-2\\n.*\\S# $\n' "$1"
    printf 'send yulegrab g\nexpect yulegrab g$\nsend \\t\\x15echo tab-$((1+1))\\r\nexpect tab-2\n'
}

# session NAME CURE: the open zsh, the removal and the lines' removal in it, Tab, CURE,
# Tab again.
session() {
    fresh_home "$home"
    printf '%s\n' '# Created by newuser for 5.9' "$zshrc_lines" >"$home/.zshrc"
    cmake --install "$build" --prefix "$home/.local" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; echo "FAIL cmake --install"; return 1; }
    {
        echo 'send echo ready-$((1+1))\r'
        echo 'expect ready-2'
        # Typed as they stand: the driver decodes backslash escapes.
        while IFS= read -r line; do echo "send ${line//\\/\\\\}\r"; done <<<"$removal
$lines_sh"
        echo 'send echo removed-$((1+1)) $PWD\r'
        echo "expect removed-2 $home\$"
        tab "$work/before"
        echo "send $2\r"
        echo 'send echo cured-$((1+1))\r'
        echo 'expect cured-2'
        tab "$work/after"
    } >"$work/steps"
    (cd "$home" && env -i HOME="$home" PATH=/usr/bin:/bin TERM=xterm LANG=C.UTF-8 \
        python3 "$here/pty_session.py" "$work/steps" -- zsh -i) >"$work/out" 2>&1
    local status=$?
    check "$1: the session ran" "$status" 0
    ((status == 0)) || cat "$work/out"
    check "... Tab after the removal prints zsh's message" "$(cat "$work/before")" \
        "(eval):1: _yulegrab: function definition file not found"
    check "... and after the cure nothing" "$(cat "$work/after")" ""
}

session "exec zsh" "exec zsh"
session "unfunction and compdef -d, in the shell that stays" "$cure_line"
exit $((failures > 0))
