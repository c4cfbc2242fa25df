#!/usr/bin/env bash
# tools/check installs only the packages that are missing, upgrades nothing
# that is installed, and stops when a missing package would need an upgrade.
# apt-get, dpkg-query, sudo, id and cmake are fakes that log their calls.
set -uo pipefail

source_dir=${YULEGRAB_SOURCE_DIR:?YULEGRAB_SOURCE_DIR must name the source tree}
source "$(dirname "$0")/checks.bash"
failures=0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin" "$tmp/dotnet"
log=$tmp/log

# Every package counts as installed but those named in $MISSING.
cat >"$tmp/bin/dpkg-query" <<'EOF'
#!/bin/bash
for p in $MISSING; do [[ ${!#} == "$p" ]] && exit 1; done
printf 'install ok installed'
EOF
# The dry run prints $DRY_RUN; every call is logged.
cat >"$tmp/bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$LOG"
[[ " $* " == *" -s "* ]] && printf '%s' "$DRY_RUN"
exit 0
EOF
cat >"$tmp/bin/sudo" <<'EOF'
#!/bin/bash
echo "sudo $1" >>"$LOG"
exec "$@"
EOF
cat >"$tmp/bin/id" <<'EOF'
#!/bin/bash
echo "$FAKE_UID"
EOF
cat >"$tmp/bin/cmake" <<'EOF'
#!/bin/bash
echo "cmake $*" >>"$LOG"
exit 1
EOF
# PowerShell counts as installed, so that nothing is fetched for it.
printf '#!/bin/sh\n' >"$tmp/dotnet/pwsh"
chmod +x "$tmp"/bin/* "$tmp/dotnet/pwsh"

# run UID MISSING DRY_RUN: tools/check for a preset that its fake cmake fails;
# prints its standard error, then the log.
run() {
    : >"$log"
    local err
    err=$(PATH="$tmp/bin:/usr/bin:/bin" LOG=$log YULEGRAB_ALLOW_UPGRADES=${ALLOW-} FAKE_UID=$1 MISSING=$2 DRY_RUN=$3 \
        DOTNET_TOOLS=$tmp/dotnet "$source_dir/tools/check" nopreset 2>&1 >/dev/null)
    printf '%s\n--\n%s' "$err" "$(cat "$log")"
}

new='Inst zsh (5.9-4+b2 Debian:12.15/oldstable [amd64])
Inst fish (3.6.0-3.1 Debian:12.15/oldstable [amd64])
'
check "nothing missing: no apt-get at all" "$(run 0 "" "")" "
--
cmake --preset nopreset -DYULEGRAB_TESTS=ON"
# valgrind is on tools/check's own list, zsh and libgtest-dev in debian/control's Build-Depends.
check "missing packages, as a user: sudo, and only those, without upgrades" \
    "$(run 1000 "zsh libgtest-dev valgrind" "$new")" "
--
sudo apt-get
apt-get update -qq
apt-get install -s --no-install-recommends --no-upgrade valgrind libgtest-dev zsh
sudo apt-get
apt-get install -y -qq --no-install-recommends --no-upgrade valgrind libgtest-dev zsh
cmake --preset nopreset -DYULEGRAB_TESTS=ON"

upgrade='Inst libc6 [2.36-9+deb12u4] (2.36-9+deb12u7 Debian:12.15/oldstable [amd64])
Inst libc-bin [2.36-9+deb12u4] (2.36-9+deb12u7 Debian:12.15/oldstable [amd64]) []
Inst valgrind (1:3.19.0-1 Debian:12.15/oldstable [amd64])
'
check "an upgrade needed: says which, installs nothing, runs nothing" \
    "$(run 0 "valgrind" "$upgrade")" \
    "tools/check: installing valgrind would upgrade these installed packages: libc6 libc-bin
Upgrade them yourself (apt-get upgrade), or run with YULEGRAB_ALLOW_UPGRADES=1 to let tools/check do it, then run tools/check again.
--
apt-get update -qq
apt-get install -s --no-install-recommends --no-upgrade valgrind"

# Only the value 1 allows it.
for value in 0 yes true; do
    check "an upgrade needed, YULEGRAB_ALLOW_UPGRADES=$value: still refused" \
        "$(ALLOW=$value run 0 "valgrind" "$upgrade")" \
        "tools/check: installing valgrind would upgrade these installed packages: libc6 libc-bin
Upgrade them yourself (apt-get upgrade), or run with YULEGRAB_ALLOW_UPGRADES=1 to let tools/check do it, then run tools/check again.
--
apt-get update -qq
apt-get install -s --no-install-recommends --no-upgrade valgrind"
done

check "an upgrade needed, allowed (as CI allows it): installs" \
    "$(ALLOW=1 run 0 "valgrind" "$upgrade")" "
--
apt-get update -qq
apt-get install -s --no-install-recommends --no-upgrade valgrind
apt-get install -y -qq --no-install-recommends --no-upgrade valgrind
cmake --preset nopreset -DYULEGRAB_TESTS=ON"

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
