#!/usr/bin/env bash
# A packager's configure: the project configured with the flags of
# dpkg-buildflags (hardening=+all), and once more with the fortification raised
# to -D_FORTIFY_SOURCE=3 in CXXFLAGS, each with g++ and clang++. The four
# configures must be free of warnings, every compile they set up must carry the
# caller's CPPFLAGS and CXXFLAGS with a single fortification level (the
# caller's) and a single stack protector, and the program's link the caller's
# LDFLAGS with one RELRO and one BIND_NOW. GoogleTest is not looked for (CMake
# would fail on the disabled package; that it never used the setting is no
# warning here). The binary of this build must be linked with RELRO and
# BIND_NOW and call the stack protector.
#
# It configures only (a second or two): the package build (tools/check debian)
# compiles with Debian's flags, and blhc checks every line of its log. So it
# runs in every build, and checks each build's own binary too: in a preset,
# built without caller flags, its hardening comes from CMakeLists.txt.
set -uo pipefail

src=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
# A package build exports its own settings for dpkg-buildflags; the cases below set theirs.
for var in $(compgen -v | grep -E '^DEB_.*(FLAGS|MAINT_OPTIONS)'); do unset "$var"; done
# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
need dpkg-buildflags readelf python3 g++ clang++
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0


# get NAME [VAR=VALUE...]: one of dpkg-buildflags' flags for the source tree.
get() {
    (cd "$src" && env DEB_BUILD_MAINT_OPTIONS=hardening=+all "${@:2}" dpkg-buildflags --get "$1")
}

# configure NAME COMPILER [VAR=VALUE...]: configures the project in
# $work/NAME with the flags of dpkg-buildflags, run with the settings given.
configure() {
    local name=$1 cxx=$2
    shift 2
    local dir=$work/$name
    mkdir -p "$dir"
    (
        export CPPFLAGS CXXFLAGS LDFLAGS
        CPPFLAGS=$(get CPPFLAGS "$@")
        CXXFLAGS=$(get CXXFLAGS "$@")
        LDFLAGS=$(get LDFLAGS "$@")
        printf 'CPPFLAGS=%s\nCXXFLAGS=%s\nLDFLAGS=%s\n' "$CPPFLAGS" "$CXXFLAGS" "$LDFLAGS" >"$dir/flags"
        env CXX="$cxx" cmake -S "$src" -B "$dir/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=None \
            -DYULEGRAB_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON --no-warn-unused-cli
    ) >"$dir/log" 2>&1
    echo $? >"$dir/status"
}

# Raising the level as a packager does: dpkg-buildflags' own fortification
# taken out of CPPFLAGS, the new level added to CXXFLAGS.
raise=(DEB_CPPFLAGS_MAINT_STRIP=-D_FORTIFY_SOURCE=2 DEB_CXXFLAGS_MAINT_APPEND=-D_FORTIFY_SOURCE=3)
start=$SECONDS
configure gxx g++ &
configure clang clang++ &
configure gxx-fortify3 g++ "${raise[@]}" &
configure clang-fortify3 clang++ "${raise[@]}" &
wait
echo "ok   four configures in $((SECONDS - start)) s"

# hardened BINARY LABEL: RELRO, BIND_NOW and the stack protector in the binary.
# (readelf's output is read whole: grep -q would end the pipe early.)
hardened() {
    local dynamic segments symbols
    dynamic=$(readelf -dW "$1")
    segments=$(readelf -lW "$1")
    symbols=$(readelf --dyn-syms -W "$1")
    check "$2: linked with BIND_NOW" \
        "$(grep -cE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" | sed 's/^[1-9].*/yes/')" yes
    check "$2: has a GNU_RELRO segment" "$(grep -c GNU_RELRO <<<"$segments")" 1
    check "$2: calls the stack protector" "$(grep -c '__stack_chk_fail' <<<"$symbols" | sed 's/^[1-9].*/yes/')" yes
}

for name in gxx clang gxx-fortify3 clang-fortify3; do
    dir=$work/$name
    if [[ $(cat "$dir/status") != 0 ]]; then
        echo "FAIL $name: the configure failed"
        sed 's/^/     /' "$dir/log"
        failures=$((failures + 1))
        continue
    fi
    check "$name: no warning while configuring" "" \
        "$(grep -iE 'warning|redefined' "$dir/log")"
    level=2
    [[ $name == *fortify3 ]] && level=3
    # Every compile of the program's sources, from the compilation database.
    python3 - "$dir/build/compile_commands.json" "$dir/flags" "$level" >"$dir/commands" <<'EOF' || failures=$((failures + 1))
import json, shlex, sys
commands, flags, level = json.load(open(sys.argv[1])), dict(
    line.rstrip("\n").split("=", 1) for line in open(sys.argv[2])), sys.argv[3]
bad = 0
for entry in commands:
    words = shlex.split(entry["command"])
    fortify = [w for w in words if "_FORTIFY_SOURCE" in w]
    protector = [w for w in words if "stack-protector" in w]
    caller = shlex.split(flags["CPPFLAGS"]) + shlex.split(flags["CXXFLAGS"])
    missing = [w for w in caller if w not in words]
    want = ["-D_FORTIFY_SOURCE=" + level]
    if fortify != want or protector != ["-fstack-protector-strong"] or missing:
        bad += 1
        print("%s: fortify %s, stack protector %s, caller's flags missing %s"
              % (entry["file"], fortify, protector, missing))
print("%d compiles, %d not as the caller asked" % (len(commands), bad))
sys.exit(1 if bad or not commands else 0)
EOF
    sed "s/^/     $name: /" "$dir/commands"
    # The program's link line: every word of LDFLAGS, and RELRO and BIND_NOW once each.
    link=$(cat "$dir/build/CMakeFiles/yulegrab.dir/link.txt")
    read -ra ldflags < <(sed -n 's/^LDFLAGS=//p' "$dir/flags")
    missing=()
    for word in "${ldflags[@]}"; do [[ " $link " == *" $word "* ]] || missing+=("$word"); done
    check "$name: the link carries the caller's LDFLAGS" "${missing[*]}" ""
    check "$name: the link asks for RELRO and BIND_NOW once each" \
        "$(grep -oE 'z,relro|z,now' <<<"$link" | sort | uniq -c | awk '{print $2 "=" $1}' | paste -sd' ')" \
        "z,now=1 z,relro=1"
done

# This build's binary: in a preset, without caller flags, the hardening comes from CMakeLists.txt.
if [[ -x ${YULEGRAB-} ]]; then
    hardened "$YULEGRAB" "this build's program"
else
    echo "FAIL YULEGRAB must name the built binary"
    failures=$((failures + 1))
fi

exit $((failures > 0))
