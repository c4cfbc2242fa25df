#!/usr/bin/env bash
# The README's set-up and uninstall blocks for bash, zsh and fish, run as a new account
# would run them, each in a fresh home: step 2 gives every later login shell the variable
# and ELinks its two settings; step 3's cookie line gives a file readable by its owner
# alone whose token the program finds; the ~/.local removal, from another directory,
# takes away exactly what `cmake --install` put there and ends at home; the lines that
# the set-up added come out again. (PowerShell's forms: readme_powershell.sh.)
# shellcheck disable=SC2016 # the single-quoted code is the login shell's to expand
set -uo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/shell/checks.bash
source "$here/checks.bash"
# shellcheck source=tests/shell/readme_blocks.bash
source "$here/readme_blocks.bash"
need zsh fish
program=${YULEGRAB:?YULEGRAB must name the built program}
build=${YULEGRAB_BUILD_DIR:?YULEGRAB_BUILD_DIR must name the build directory of the tests}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
home=$work/home
token=0123456789abcdef0123456789abcdef

# as SHELL CODE: CODE run by SHELL as the account of $home would, from /, both streams.
as() {
    local shell=$1
    shift
    (cd / && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$shell" "$@" 2>&1)
}

step2_sh=$(readme_block '^2\. \*\*Point ELinks' sh)
step2_fish=$(readme_block '^   In fish, which reads neither' fish)
cookie_sh=$(readme_block '^   The cookie line:' sh)
cookie_fish=$(readme_block '^   The cookie line:' fish)
zshrc_lines=$(readme_block '^- \*\*zsh:\*\* put these lines' zsh)
removal=$(readme_block '^### Uninstalling' sh)
login=$(readme_block '^\*\*Your login\.\*\*' sh)
lines_sh=$(readme_block '^\*\*The lines that the set-up added' sh)
lines_fish=$(readme_block '^\*\*The lines that the set-up added' fish)

conf='set protocol.http.user_agent = "ELinks (via yulegrab; you@example.com)"
set connection.ssl.cert_verify = 1'
# The line as ELinks writes it; its expiry, 30 days ahead, is checked on its own.
cookie_line="session	$token	adventofcode.com	/	adventofcode.com	EXPIRY	1	1"
in_30_days=$(date -d '+30 days' +%s)

# Step 2, then step 3's cookie line, in each shell; then a login shell of each kind.
for shell in bash zsh fish; do
    fresh_home "$home"
    case $shell in
        fish) step2=$step2_fish cookie=$cookie_fish ;;
        *) step2=$step2_sh cookie=$cookie_sh ;;
    esac
    check "$shell: step 2 runs without a word" "$(as "$shell" -c "$step2"; echo "status $?")" \
        "status 0"
    check "$shell: elinks.conf holds the two settings" \
        "$(cat "$home/.config/elinks/elinks.conf")" "$conf"
    logins=(bash zsh)
    [[ $shell != fish ]] || logins=(fish)
    for login_shell in "${logins[@]}"; do
        check "$shell: a later $login_shell login has ELINKS_CONFDIR" \
            "$(as "$login_shell" -l -c 'echo $ELINKS_CONFDIR')" "$home/.config/elinks"
    done
    check "$shell: the cookie line runs without a word" \
        "$(as "$shell" -c "${cookie//53616c7465645f5f/$token}"; echo "status $?")" "status 0"
    cookies=$home/.config/elinks/cookies
    check "$shell: the cookie file is its owner's alone" "$(stat -c %a "$cookies")" 600
    expiry=$(cut -f 6 "$cookies")
    check "$shell: ... and holds ELinks' line" "$(sed "s/\t$expiry\t/\tEXPIRY\t/" "$cookies")" \
        "$cookie_line"
    check "$shell: ... which expires in 30 days" \
        "$(((expiry - in_30_days) * (expiry - in_30_days) <= 100 ? 1 : 0))" 1
    check "$shell: ... and whose token the program finds" \
        "$(cd / && env -i HOME="$home" PATH=/usr/bin:/bin "$program" session 2>&1)" "$token"
    masks=$(as "$shell" -c "umask 022; umask; ${cookie//53616c7465645f5f/$token}; umask")
    check "$shell: the cookie line leaves the shell's own umask" "$(sed -n 2p <<<"$masks")" \
        "$(sed -n 1p <<<"$masks")"
done

# The lines that the set-up added come out again (after step 2 in bash and zsh, with the
# ~/.local lines in ~/.zshrc, and a line of the user's own in each file).
fresh_home "$home"
as bash -c "$step2_sh" >/dev/null
printf '%s\n' '# mine' "$zshrc_lines" >"$home/.zshrc"
echo 'alias ll="ls -l"' >>"$home/.zprofile"
before_profile=$(grep -v ELINKS_CONFDIR "$home/.profile")
check "bash and zsh: the removal lines run without a word" \
    "$(as zsh -f -c "$lines_sh"; echo "status $?")" "status 0"
check "... ~/.profile loses step 2's line only" "$(cat "$home/.profile")" "$before_profile"
check "... ~/.zprofile keeps the user's line" "$(cat "$home/.zprofile")" 'alias ll="ls -l"'
check "... ~/.zshrc keeps its own and compinit" "$(cat "$home/.zshrc")" \
    "# mine
autoload -U compinit; compinit"
for login_shell in bash zsh; do
    check "... a later $login_shell login has no ELINKS_CONFDIR" \
        "$(as "$login_shell" -l -c 'echo "[$ELINKS_CONFDIR]"')" "[]"
done

fresh_home "$home"
mkdir -p "$home/.local/bin" "$home/elsewhere"
as fish -c "$step2_fish; fish_add_path ~/elsewhere; fish_add_path ~/.local/bin" >/dev/null
check "fish: the removal lines run without a word" \
    "$(as fish -c "$lines_fish"; echo "status $?")" "status 0"
check "... a later fish has neither the variable nor ~/.local/bin" \
    "$(as fish -l -c 'echo "[$ELINKS_CONFDIR]" $fish_user_paths')" "[] $home/elsewhere"

# The login's removal: the cookie file, then ELinks' directory.
check "the login's removal lines run without a word" "$(as bash -c "$login"; echo "status $?")" \
    "status 0"
check "... and leave no ELinks directory" "$(ls -A "$home/.config")" "fish"

# The ~/.local removal after `cmake --install`, in each shell, from /: nothing of the
# install is left, the directories it made go too, and the shell ends at home. With a file
# of another program's in ~/.local/bin, that file and its directories stay.
installed() { (cd "$home" && find .local 2>/dev/null | sort); }
# The README's removal names the upstream layout; a packager's build tree (Debian's puts
# zsh's file in vendor-completions) installs another, and the other builds check this.
if ! upstream_layout "$build"; then
    echo "SKIP the ~/.local removal: $build installs a packager's layout"
    exit $((failures > 0))
fi
for shell in bash zsh fish; do
    for other in "" bin/other; do
        fresh_home "$home"
        if [[ -n $other ]]; then
            mkdir -p "$home/.local/bin"
            touch "$home/.local/$other"
        fi
        before=$(installed)
        cmake --install "$build" --prefix "$home/.local" >"$work/install.log" 2>&1 ||
            { cat "$work/install.log"; echo "FAIL cmake --install"; exit 1; }
        check "$shell, ${other:-nothing else} in ~/.local: the removal ends at home" \
            "$(as "$shell" -c "$removal
pwd")" "$home"
        check "... and leaves ~/.local as it was before the install" "$(installed)" "$before"
    done
done
exit $((failures > 0))
