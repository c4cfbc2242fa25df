# shellcheck shell=bash
# The README's code blocks, for the tests that run them as a reader would (sourced, not a
# test of its own). Needs YULEGRAB_SOURCE_DIR.

# readme_block PATTERN LANGUAGE: the first ```LANGUAGE block after the first README line
# that matches the extended regular expression PATTERN, without the list's indentation.
# Prints nothing when there is no such block, which the caller's checks then fail on.
readme_block() {
    awk -v pattern="$1" -v fence="\`\`\`$2" '
        !found && $0 ~ pattern { found = 1; next }
        found && !inside && $1 == fence { inside = 1; indent = index($0, "`") - 1; next }
        inside && $1 == "```" { exit }
        inside { print substr($0, indent + 1) }' "$YULEGRAB_SOURCE_DIR/README.md"
}

# fresh_home DIR: an empty home as a new account has it, with Debian's ~/.profile (the
# one that puts ~/.local/bin on PATH) where /etc/skel has it.
fresh_home() {
    rm -rf "$1"
    mkdir -p "$1"
    [[ ! -f /etc/skel/.profile ]] || cp /etc/skel/.profile "$1/"
}

# upstream_layout BUILD: whether the build tree installs the layout the README's
# ~/.local removal names (its zsh file in share/zsh/site-functions).
upstream_layout() {
    grep -qx 'YULEGRAB_ZSH_COMPLETION_DIR:STRING=share/zsh/site-functions' "$1/CMakeCache.txt"
}
