#!/usr/bin/env bash
# Builds the Debian package the way a release is built (a Release build of its own
# under the test's build directory, then `cpack -G DEB`, with no SOURCE_DATE_EPOCH),
# checks its metadata and contents with dpkg-deb and lintian, unpacks it into a
# throw-away root and uses it from there as a user would: a login bash with
# bash-completion and a zsh with compinit complete `yulegrab get` from the
# installed scripts alone, and man finds and renders the page. Also checks the
# upstream layout that `cmake --install` gives, and that a plain configure
# without GoogleTest succeeds with the tests off. Installs nothing.
set -uo pipefail

# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
need dpkg-deb cpack python3

src=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
build=${YULEGRAB_BUILD_DIR:?YULEGRAB_BUILD_DIR must name the build directory of the tests}/package-test
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL $*"
    exit 1
}

# The build directory is shared by every run of this test; one at a time.
mkdir -p "$build"
exec 9>"$build/.lock"
command -v flock >/dev/null && flock 9

version=$(sed -n 's/^project(yulegrab VERSION \([^ )]*\).*/\1/p' "$src/CMakeLists.txt")
[[ -n $version ]] || fail "no project version in CMakeLists.txt"
arch=$(dpkg --print-architecture)
deb=$build/yulegrab_${version}_${arch}.deb

start=$SECONDS
{
    unset SOURCE_DATE_EPOCH
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
        -DYULEGRAB_TESTS=OFF &&
        cmake --build "$build" -j "$(nproc)" &&
        rm -f "$build"/*.deb &&
        (cd "$build" && cpack -G DEB)
} >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building the package"; }
echo "ok   built $(basename "$deb") in $((SECONDS - start)) s"
check "cpack wrote exactly yulegrab_<version>_<arch>.deb" "$deb" "$(ls "$build"/*.deb)"

# lintian: no errors and no warnings (informational tags are listed, not fatal).
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>&1
    lintian_status=$?
    grep -v 'running with root privileges' "$work/lintian" | sed 's/^/     lintian: /'
    check "lintian reports no error or warning" 0 "$lintian_status"
else
    echo "SKIP lintian is not installed: no lintian check"
fi

check "control fields" \
    "yulegrab|$version|$arch|utils|optional" \
    "$(dpkg-deb -f "$deb" Package Version Architecture Section Priority | sed 's/^[^:]*: //' | paste -sd'|')"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ (^|, )elinks(,|$) ]] || fail "Depends lacks elinks: $depends"
[[ $depends =~ (^|, )ca-certificates(,|$) ]] || fail "Depends lacks ca-certificates: $depends"
[[ $depends =~ (^|, )libc6( |,|$) ]] || fail "Depends lacks libc6: $depends"
echo "ok   depends on elinks, ca-certificates and libc6 ($depends)"

# Without SOURCE_DATE_EPOCH the date of the newest changelog entry stamps every
# member of both archives and the manual page, so that two builds of one source
# give the same package.
changelog_date=$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog" | head -n 1)
epoch=$(date -u -d "$changelog_date" +%s)
times() {
    tar -tv --full-time --utc | awk '{print $4 " " $5}' | sort -u
}
check "the data members carry the changelog's date" "$(date -u -d "@$epoch" '+%F %T')" \
    "$(dpkg-deb --fsys-tarfile "$deb" | times)"
check "the control members carry the changelog's date" "$(date -u -d "@$epoch" '+%F %T')" \
    "$(dpkg-deb --ctrl-tarfile "$deb" | times)"

# Owners and modes as Debian wants them: all root's, the program 0755, the six
# data files 0644, the thirteen directories 0755.
check "owners and modes of the package's entries" "-rw-r--r-- root/root 6
-rwxr-xr-x root/root 1
drwxr-xr-x root/root 13" "$(dpkg-deb -c "$deb" | awk '{print $1, $2}' | sort | uniq -c | awk '{print $2, $3, $1}')"

# The package's files, unpacked into a root of their own.
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
check "files in the package" "$(
    cat <<'EOF'
usr/bin/yulegrab
usr/share/bash-completion/completions/yulegrab
usr/share/doc/yulegrab/changelog.gz
usr/share/doc/yulegrab/copyright
usr/share/fish/vendor_completions.d/yulegrab.fish
usr/share/man/man1/yulegrab.1.gz
usr/share/zsh/vendor-completions/_yulegrab
EOF
)" "$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)"
# same_script NAME SHELL FILE PROGRAM: FILE holds exactly, byte for byte, what
# `PROGRAM completion SHELL` writes.
same_script() {
    if cmp -s <("$4" completion "$2") "$3"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        diff <("$4" completion "$2") "$3" | sed 's/^/     /'
        failures=$((failures + 1))
    fi
}
for shell_file in bash:usr/share/bash-completion/completions/yulegrab \
    zsh:usr/share/zsh/vendor-completions/_yulegrab \
    fish:usr/share/fish/vendor_completions.d/yulegrab.fish; do
    same_script "the packaged ${shell_file%%:*} script is what the packaged program writes" \
        "${shell_file%%:*}" "$root/${shell_file#*:}" "$root/usr/bin/yulegrab"
done
check "the page is dated by the changelog" "$(date -u -d "@$epoch" +%F)" \
    "$(zcat "$root/usr/share/man/man1/yulegrab.1.gz" | sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p')"
check "Debian's zsh searches the directory that holds _yulegrab" \
    "/usr/share/zsh/vendor-completions" \
    "$(zsh -fc 'print -l $fpath' 2>/dev/null | grep -x /usr/share/zsh/vendor-completions)"

# in_pty NAME STEPS VAR=VALUE... -- COMMAND...: runs COMMAND on a pseudo-terminal
# in a clean environment (plus the given variables), typing $work/STEPS.steps,
# and reports NAME; on failure the session's output follows.
in_pty() {
    local name=$1 steps=$2
    shift 2
    local -a vars=()
    while [[ $1 != -- ]]; do
        vars+=("$1")
        shift
    done
    shift
    if env -i TERM=xterm LANG=C.UTF-8 "${vars[@]}" \
        python3 "$here/pty_session.py" "$work/$steps.steps" -- "$@" >"$work/$steps.out"; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        sed 's/^/     /' "$work/$steps.out"
        failures=$((failures + 1))
    fi
}

# A login bash: /etc/profile loads bash-completion, whose loader finds the script
# through XDG_DATA_DIRS on the first Tab. Ctrl-A and "echo LINE: " then show the
# completed line as the shell holds it.
if command -v bash >/dev/null && [[ -r /usr/share/bash-completion/bash_completion ]]; then
    mkdir -p "$work/bash-home"
    cat >"$work/bash-home/.bash_profile" <<EOF
PATH='$root/usr/bin':\$PATH
export XDG_DATA_DIRS='$root/usr/share'
PS1='READY> '
EOF
    cat >"$work/bash.steps" <<EOF
expect READY> \$
send complete -p yulegrab || echo NOT_YET\r
expect ^NOT_YET\s*\n.*READY> \$
send yulegrab getp\t
expect getproblem
send \x01echo LINE: \r
expect ^LINE: yulegrab getproblem\s*\n.*READY> \$
send yulegrab get\t\t
expect getinput +\(Retrieve the 'input' file for a day's puzzle\.\)
expect getproblem +\(Retrieve a formatted version of the given day's problem\.\)
send \x15shopt -s extdebug; f=\$(complete -p yulegrab); f=\${f#*-F }; echo "SRC:\$(declare -F \${f%% *})"\r
expect ^SRC:\S+ [0-9]+ $root/usr/share/bash-completion/completions/yulegrab\$
send exit\r
EOF
    in_pty "login bash with bash-completion completes yulegrab get from the installed script" \
        bash HOME="$work/bash-home" PATH=/usr/bin:/bin -- bash --login -i
else
    echo "SKIP bash-completion is not installed: no bash check"
fi

# zsh with compinit and Debian's default fpath, its vendor directory moved into
# the throw-away root.
if command -v zsh >/dev/null; then
    mkdir -p "$work/zdot"
    cat >"$work/zdot/.zshrc" <<EOF
fpath=("\${fpath[@]/#\/usr\/share\/zsh\/vendor-completions/$root/usr/share/zsh/vendor-completions}")
autoload -Uz compinit && compinit -u -D
bindkey -e
PS1='READY> '
EOF
    cat >"$work/zsh.steps" <<EOF
expect READY> \$
send yulegrab getp\t
expect getproblem
send \x01echo LINE: \r
expect ^LINE: yulegrab getproblem\s*\n.*READY> \$
send yulegrab get\t
expect getinput +-- Retrieve the 'input' file for a day's puzzle\.
expect getproblem +-- Retrieve a formatted version of the given day's problem\.
send \x15print -r -- ZSRC:\$functions_source[_yulegrab]\r
expect ^ZSRC:$root/usr/share/zsh/vendor-completions/_yulegrab\$
send exit\r
EOF
    in_pty "zsh with compinit completes yulegrab get from vendor-completions" \
        zsh HOME="$work/zdot" ZDOTDIR="$work/zdot" PATH="$root/usr/bin:/usr/bin:/bin" -- zsh -i
else
    echo "SKIP zsh is not installed: no zsh check"
fi

# man: the page renders without warnings, and MANPATH finds it by name.
if command -v man >/dev/null; then
    page=$root/usr/share/man/man1/yulegrab.1.gz
    check "man --warnings -l renders the page without warnings" "" \
        "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/man.txt")"
    check "the rendered page begins with its NAME section" "yulegrab - A small Advent of Code Utility" \
        "$(sed -n '/^NAME/{n;s/^ *//;p;q}' "$work/man.txt")"
    check "MANPATH=<root>/usr/share/man man -w yulegrab finds the page" "$page" \
        "$(MANPATH=$root/usr/share/man man -w yulegrab 2>&1)"
    check "MANPATH=<root>/usr/share/man man yulegrab shows it" "$(cat "$work/man.txt")" \
        "$(MANPATH=$root/usr/share/man LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man yulegrab 2>&1)"
else
    echo "SKIP man is not installed: no man check"
fi

# The upstream layout, from the same build directory.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }
check "cmake --install --prefix gives the upstream layout" "$(
    cat <<'EOF'
bin/yulegrab
share/bash-completion/completions/yulegrab
share/fish/vendor_completions.d/yulegrab.fish
share/man/man1/yulegrab.1
share/zsh/site-functions/_yulegrab
EOF
)" "$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
check "the installed program runs" 0 "$("$work/prefix/bin/yulegrab" --help >/dev/null; echo $?)"
for shell_file in bash:share/bash-completion/completions/yulegrab \
    zsh:share/zsh/site-functions/_yulegrab \
    fish:share/fish/vendor_completions.d/yulegrab.fish; do
    same_script "the installed ${shell_file%%:*} script is what the installed program writes" \
        "${shell_file%%:*}" "$work/prefix/${shell_file#*:}" "$work/prefix/bin/yulegrab"
done

# A plain first configure on a machine without GoogleTest.
cmake -S "$src" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/plain.log" 2>&1
check "a plain configure without GoogleTest succeeds" 0 $?
check "... and says that it builds without the tests" "-- GoogleTest not found: building without the tests" \
    "$(grep -i 'googletest' "$work/plain.log" | head -n 1)"
check "... with the tests off" "YULEGRAB_TESTS:BOOL=OFF" "$(grep '^YULEGRAB_TESTS:' "$work/plain/CMakeCache.txt")"

echo "package test took $((SECONDS - start)) s"
if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
