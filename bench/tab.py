#!/usr/bin/env python3
"""Times Tab in bash (with bash-completion), zsh (compinit) and fish.

usage: tab.py MODE BIN WORK ROUNDS PER_ROUND OUT_JSON

MODE is "loop" (the shell calls the completion function PER_ROUND times in a
row and times the batch itself) or "pty" (an interactive shell on a
pseudo-terminal; each press is timed from the Tab keypress to the last byte the
shell draws before it goes quiet). BIN is the yulegrab binary, WORK a scratch
directory. Every shell completes, in each of ROUNDS rounds and in this order,
the same lines: yulegrab's two, the floor (a function that runs /bin/true once
in a command substitution and offers one fixed candidate) and `cd ` in a
directory of three subdirectories. OUT_JSON gets, per shell and line, the
milliseconds of every round (loop) or press (pty). TAB_SCRIPT_DIR=D takes the
scripts from D/yulegrab.{bash,zsh,fish} instead of the binary (to compare versions).
"""

import json
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import fcntl
import termios
import time

LINES = ["yulegrab getinput -", "yulegrab ", "floor ", "cd "]
SHELLS = ["bash", "zsh", "fish"]
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# The shell has drawn everything for a key once it writes nothing for this long.
QUIET = 0.03
TIMEOUT = 10.0
ESCAPES = re.compile(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>78]|\r|\x07")


def setup(work, bin_dir, shell):
    """Writes the shell's start-up file; returns the command that runs the shell."""
    script = os.path.join(work, "yulegrab." + shell)
    given = os.environ.get("TAB_SCRIPT_DIR")
    with open(script, "w") as f:
        if given:  # for comparing versions of a script with the same binary
            with open(os.path.join(given, "yulegrab." + shell)) as g:
                f.write(g.read())
        else:
            subprocess.run([os.path.join(bin_dir, "yulegrab"), "completion", shell], stdout=f, check=True)
    rc = os.path.join(work, "rc." + shell)
    with open(rc, "w") as f:
        if shell == "bash":
            f.write(f"""source {BASH_COMPLETION}
source {script}
__floor() {{ local out; out=$(/bin/true); COMPREPLY=(fixed); }}
complete -F __floor floor
PS1='P> '
if [[ $- == *i* ]]; then
  bind 'set show-all-if-ambiguous on'
  bind 'set bell-style none'
  bind 'set page-completions off'
fi
""")
        elif shell == "zsh":
            f.write(f"""PS1='P> '
autoload -Uz compinit && compinit -u -D
source {script}
_floor() {{ local out; out=$(/bin/true); compadd fixed }}
compdef _floor floor
bindkey -e
""")
        else:
            f.write(f"""source {script}
function __floor; set -l out (/bin/true); echo fixed; end
complete -c floor -f -a '(__floor)'
function fish_prompt; echo -n 'P> '; end
set -g fish_greeting
set -g fish_autosuggestion_enabled 0
""")
    return rc


def loop_script(shell, rc, out, rounds, per_round):
    """The shell code that times PER_ROUND calls of each line's completion, ROUNDS times."""
    if shell == "bash":
        lines = " ".join(f"'{line}'" for line in LINES)
        return f"""source {rc}
for ((r = 0; r < {rounds}; r++)); do
  for line in {lines}; do
    COMP_LINE=$line COMP_POINT=${{#line}} COMP_TYPE=9
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
    registered=$(complete -p "${{COMP_WORDS[0]}}") fn=${{registered#*-F }} fn=${{fn%% *}}
    t0=$EPOCHREALTIME
    for ((i = 0; i < {per_round}; i++)); do
      COMPREPLY=()
      "$fn" "${{COMP_WORDS[0]}}" "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}" 2>/dev/null
    done
    t1=$EPOCHREALTIME
    printf '%s\\t%s\\t%s\\n' "$line" $(( ${{t1/./}} - ${{t0/./}} )) "${{#COMPREPLY[@]}}" >>{out}
  done
done
"""
    if shell == "fish":
        lines = " ".join(f"'{line}'" for line in LINES)
        return f"""source {rc}
for r in (seq {rounds})
  for line in {lines}
    set t0 (date +%s%6N)
    for i in (seq {per_round})
      set reply (complete -C"$line")
    end
    set t1 (date +%s%6N)
    printf '%s\\t%s\\t%s\\n' "$line" (math $t1 - $t0) (count $reply) >>{out}
  end
end
"""
    # zsh completes only inside a completion widget, and the matches of one call stay
    # until the widget ends (later calls in the same widget would pay for them): this
    # completer, bound to ^X^L, runs zsh's own dispatch once per key and times it; the
    # driver types the key PER_ROUND times.
    return f"""source {rc}
zmodload zsh/datetime
_bench_once() {{
  local t0=$EPOCHREALTIME
  _normal
  print -r -- "${{BUFFER}}"$'\\t'$(( (EPOCHREALTIME - t0) * 1e6 ))$'\\t'$compstate[nmatches] >>{out}
  compstate[list]=
  compstate[insert]=
  return 0
}}
zstyle ':completion:bench-loop:*' completer _bench_once
zle -C bench-loop complete-word _generic
bindkey '^X^L' bench-loop
"""


class Terminal:
    """An interactive shell on a pseudo-terminal."""

    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
        self.seen = ""

    def quiet(self, quiet=QUIET):
        """Reads until the shell is quiet; returns the time of the last byte (None if none)."""
        last = None
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if not select.select([self.fd], [], [], quiet)[0]:
                return last
            chunk = os.read(self.fd, 65536)
            if not chunk:
                raise SystemExit("the shell has gone: " + self.text()[-500:])
            last = time.monotonic()
            self.seen += chunk.decode("utf-8", "replace")
        raise SystemExit("the shell never went quiet: " + self.text()[-500:])

    def until(self, pattern):
        deadline = time.monotonic() + TIMEOUT
        regex = re.compile(pattern)
        while not regex.search(self.text()):
            if time.monotonic() > deadline:
                raise SystemExit(f"no /{pattern}/ from the shell; it printed: " + self.text()[-800:])
            if select.select([self.fd], [], [], 0.05)[0]:
                self.seen += os.read(self.fd, 65536).decode("utf-8", "replace")

    def send(self, text):
        self.seen = ""
        os.write(self.fd, text.encode())

    def text(self):
        return ESCAPES.sub("", self.seen)

    def close(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)


def interactive(shell, rc):
    if shell == "bash":
        return ["bash", "--norc", "--noprofile", "-i"], f"source {rc}\n"
    if shell == "zsh":
        return ["zsh", "-f", "-i"], f"source {rc}\n"
    return ["fish", "--no-config", "-i", "-C", f"source {rc}"], ""


def run_loop(shell, rc, cwd, env, rounds, per_round, work):
    out = os.path.join(work, f"loop.{shell}.tsv")
    if os.path.exists(out):
        os.remove(out)
    code = loop_script(shell, rc, out, rounds, per_round)
    if shell != "zsh":
        subprocess.run([shell, "-c", code], cwd=cwd, env=env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    else:
        path = os.path.join(work, "loop.zsh")
        with open(path, "w") as f:
            f.write(code)
        argv, _ = interactive(shell, rc)
        term = Terminal(argv, cwd, env)
        term.send(f"source {path}\n")
        term.quiet(0.3)
        for r in range(rounds):
            for line in LINES:
                term.send(line)
                term.quiet()
                term.send("\x18\x0c" * per_round)
                deadline = time.monotonic() + 60
                while count_lines(out) < (r * len(LINES) + LINES.index(line) + 1) * per_round:
                    if time.monotonic() > deadline:
                        raise SystemExit("zsh did not time " + line + ": " + term.text()[-500:])
                    term.quiet(0.01)
                term.send("\x15")
                term.quiet()
        term.close()
    times = {line: [] for line in LINES}
    with open(out) as f:
        for row in f:
            line, micros, replies = row.rstrip("\n").split("\t")
            if line not in times:  # zsh times each call: the buffer has no blank at the end
                line += " "
            if int(replies) == 0:
                raise SystemExit(f"{shell}: no candidates for {line!r} in the loop")
            times[line].append(float(micros) / 1000)
    if shell == "zsh":
        # One figure per round, as the other shells give: the mean of its calls.
        times = {line: [sum(t[i:i + per_round]) / per_round for i in range(0, len(t), per_round)]
                 for line, t in times.items()}
    else:
        times = {line: [t / per_round for t in ts] for line, ts in times.items()}
    return times


def count_lines(path):
    try:
        with open(path) as f:
            return sum(1 for _ in f)
    except FileNotFoundError:
        return 0


# What must be on the screen after each Tab: the candidates' names.
SHOWN = {
    "yulegrab getinput -": ["--session", "--day", "--force", "--help", "--year"],
    "yulegrab ": ["completion", "getinput", "getproblem", "help", "session", "today"],
    "floor ": ["fixed"],
    "cd ": ["a1", "b2", "c3"],
}


def run_pty(shell, rc, cwd, env, rounds, per_round):
    argv, first = interactive(shell, rc)
    term = Terminal(argv, cwd, env)
    term.send(first)
    term.quiet(0.5)
    times = {line: [] for line in LINES}
    for _ in range(rounds):
        for line in LINES:
            for _ in range(per_round):
                term.send(line)
                term.until(re.escape(line.rstrip()))
                term.quiet()
                term.send("\t")
                start = time.monotonic()
                end = None
                # A pause of the shell under load may split its drawing: read on until
                # every candidate is there, and take the last byte before it goes quiet.
                deadline = start + TIMEOUT
                while True:
                    end = term.quiet() or end
                    screen = term.text()
                    missing = [c for c in SHOWN[line] if c not in screen]
                    if not missing:
                        break
                    if time.monotonic() > deadline:
                        raise SystemExit(f"{shell}: Tab after {line!r} did not show {missing}: {screen[-800:]!r}")
                times[line].append((end - start) * 1000)
                # ^C drops the line; wait for the new prompt.
                term.send("\x03")
                term.until("P> $")
                term.quiet()
    term.close()
    return times


def main():
    mode, binary, work, rounds, per_round, out = sys.argv[1:7]
    rounds, per_round = int(rounds), int(per_round)
    bin_dir = os.path.join(work, "tab-bin")
    os.makedirs(bin_dir, exist_ok=True)
    if not os.path.lexists(os.path.join(bin_dir, "yulegrab")):
        os.symlink(os.path.realpath(binary), os.path.join(bin_dir, "yulegrab"))
    cwd = os.path.join(work, "tab-cwd")
    for sub in ("a1", "b2", "c3"):
        os.makedirs(os.path.join(cwd, sub), exist_ok=True)
    home = os.path.join(work, "tab-home")
    os.makedirs(home, exist_ok=True)
    env = {"PATH": f"{bin_dir}:/usr/local/bin:/usr/bin:/bin", "HOME": home, "TERM": "xterm",
           "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local/share"), "COLUMNS": "200"}
    results = {}
    for shell in SHELLS:
        rc = setup(work, bin_dir, shell)
        if mode == "loop":
            results[shell] = run_loop(shell, rc, cwd, env, rounds, per_round, work)
        else:
            results[shell] = run_pty(shell, rc, cwd, env, rounds, per_round)
    with open(out, "w") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()
