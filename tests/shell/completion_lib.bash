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
    python3 - "$work" "$YULEGRAB_SOURCE_DIR/tests/support" "$@" <<'PYTHON'
import os, sys

work, support, shell, pairs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
sys.path.insert(0, support)
from pty_driver import Terminal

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

term = Terminal(argv, env={"TERM": "xterm"})
term.send(setup)
term.keys("", dump)
for answer, keys in zip(pairs[0::2], pairs[1::2]):
    if answer:
        with open(os.path.join(work, "fake", "answer"), "w") as f:
            f.write(answer.replace("|", "\t"))
    print(term.keys(keys, dump)[0] + "|")
    term.keys("\x15", dump)  # ^U empties the line for the next one
term.close()
PYTHON
}
