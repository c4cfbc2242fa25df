# shellcheck shell=bash
# Shared set-up of the completion tests (sourced, not a test of its own).
#
# After `completion_setup SHELL...` (skips with 77 when a shell is missing):
#   $work         a fresh directory, removed at exit
#   $work/bin     first on PATH, with `yulegrab` (the built binary) and `fakeprog`
#   fake_answer   sets what `fakeprog __complete ...` prints next
#   fake_args     prints the arguments of fakeprog's last call, one "[arg]" each
#   fake_calls    prints how often fakeprog has been called since the last fake_answer
#   fake_script F writes into F the completion script of shell $2 made for fakeprog
#   check NAME EXPECTED ACTUAL, then `finish` to exit with the number of failures

completion_setup() {
    local shell
    for shell in "$@"; do
        if ! command -v "$shell" >/dev/null 2>&1; then
            echo "SKIP: $shell is not installed"
            exit 77
        fi
    done
    if [[ ! -x ${YULEGRAB-} || ! -d ${YULEGRAB_SOURCE_DIR-} ]]; then
        echo "YULEGRAB and YULEGRAB_SOURCE_DIR must name the built binary and the source tree" >&2
        exit 2
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/bin" "$work/fake"
    ln -s "$YULEGRAB" "$work/bin/yulegrab"
    # fakeprog answers requests with a canned reply and noise on stderr, as the real one may.
    cat >"$work/bin/fakeprog" <<EOF
#!/bin/sh
: >"$work/fake/args"
echo call >>"$work/fake/calls"
for arg in "\$@"; do printf '[%s]\n' "\$arg" >>"$work/fake/args"; done
cat "$work/fake/answer"
echo "Completion ended with directive: canned" >&2
echo "[Debug] [Error] canned noise" >&2
EOF
    chmod +x "$work/bin/fakeprog"
    : >"$work/fake/answer"
    export PATH="$work/bin:$PATH"
    failures=0
}

# fake_answer LINE... : the reply lines, "name<TAB>description" written as "name|description".
fake_answer() {
    local line
    : >"$work/fake/answer"
    : >"$work/fake/calls"
    for line in "$@"; do
        printf '%s\n' "${line//|/$'\t'}" >>"$work/fake/answer"
    done
}

fake_args() {
    cat "$work/fake/args"
}

fake_calls() {
    wc -l <"$work/fake/calls"
}

# fake_script FILE SHELL: the template of SHELL with the placeholders filled for fakeprog.
fake_script() {
    local template
    case $2 in
        bash) template=bash.sh ;;
        zsh) template=zsh.zsh ;;
        fish) template=fish.fish ;;
        powershell) template=powershell.ps1 ;;
    esac
    sed -e 's/@PROGRAM@/fakeprog/g' -e 's/@IDENT@/fakeprog/g' -e 's/@REQUEST@/__complete/g' \
        "$YULEGRAB_SOURCE_DIR/src/cli/scripts/$template" >"$1"
}

# shellcheck source=tests/shell/checks.bash
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"

finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# What Tab leaves on the line in an interactive shell on a pseudo-terminal, where the
# shell itself inserts the candidate (and decides on the blank after it).
# typed SHELL ANSWER KEYS...: SHELL is bash or fish, with the yulegrab script and the
# fakeprog script in $work/fake.SHELL loaded; for each pair, fakeprog's next answer
# ("" keeps it, "|" for the tab) and the keys typed, Tab included; prints each
# resulting line followed by "|".
typed() {
    python3 - "$work" "$@" <<'PYTHON'
import os, pty, select, sys, time

work, shell, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
dump = os.path.join(work, "line")
# ^X^B makes the shell write its line to the dump file, which also says that it has
# handled every key before.
save = "%s.tmp && mv %s.tmp %s" % (dump, dump, dump)
if shell == "bash":
    argv = ["bash", "--norc", "--noprofile", "-i"]
    setup = ("source /usr/share/bash-completion/bash_completion; source <(yulegrab completion bash); "
             "source %s/fake.bash; bind -x '\"\\C-x\\C-b\": printf \"%%s\\n\" \"$READLINE_LINE\" >%s'\n"
             % (work, save))
else:
    argv = ["fish", "--no-config", "-i", "-C",
            "yulegrab completion fish | source; source %s/fake.fish\n"
            "bind \\cx\\cb 'commandline >%s'" % (work, save)]
    setup = ""

pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm"
    os.execvp(argv[0], argv)

def drain(seconds):
    end = time.time() + seconds
    while time.time() < end:
        if select.select([fd], [], [], 0.05)[0]:
            try:
                os.read(fd, 65536)
            except OSError:
                return

def keys(text):
    if os.path.exists(dump):
        os.remove(dump)
    os.write(fd, text.encode() + b"\x18\x02")
    end = time.time() + 30
    while not os.path.exists(dump):
        if time.time() > end:
            sys.exit("%s did not answer after %r" % (shell, text))
        drain(0.05)
    with open(dump) as f:
        return f.read().rstrip("\n")

os.write(fd, setup.encode())
keys("")
for answer, typed in zip(pairs[0::2], pairs[1::2]):
    if answer:
        with open(os.path.join(work, "fake", "answer"), "w") as f:
            f.write(answer.replace("|", "\t"))
    print(keys(typed) + "|")
    keys("\x15")  # ^U empties the line for the next one
os.kill(pid, 9)
os.waitpid(pid, 0)
PYTHON
}
