#!/usr/bin/env python3
"""Times Tab in bash (with bash-completion), zsh (compinit), fish and PowerShell.

usage: tab.py MODE BIN WORK ROUNDS OUT_JSON [PWSH]

MODE is "loop" (the shell itself times one completion of each line, round after round)
or "pty" (an interactive shell on a pseudo-terminal; each press is timed from just
before the Tab key is written to the last byte the shell draws before it goes quiet).
BIN is the yulegrab binary, WORK a scratch directory. Each round completes every line of
a shell once, in an order that rotates from round to round: yulegrab's lines, the floor
(a completion that runs /bin/true once and offers one fixed candidate), `cd ` in a
directory of three subdirectories and, in zsh, `described ...`: the floor plus
`_describe` of the very entries that yulegrab's line shows, to measure what `_describe`
costs. PWSH, given in loop mode, adds PowerShell (its loop only: TabExpansion2).

OUT_JSON gets, per shell, "rounds": a list of {line: milliseconds} (a line missing
where its press was discarded) and, on the pseudo-terminal, "discarded": {reason: count}.
TAB_SCRIPT_DIR=D takes the scripts from D/yulegrab.{bash,zsh,fish} instead of the binary.
"""

import fcntl
import json
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

YULEGRAB_LINES = ["yulegrab ", "yulegrab get", "yulegrab getinput -", "yulegrab getinput --year ",
                  "yulegrab help c"]
FLOORS = ["floor ", "cd "]
SHELLS = ["bash", "zsh", "fish"]
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# The shell has drawn everything for a key once it writes nothing for this long.
QUIET = 0.03
TIMEOUT = 10.0
PRESS_TIMEOUT = 5.0
ESCAPES = re.compile(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>78]|\r|\x07")


def described(line):
    return "described " + line[len("yulegrab "):]


def answer(binary, line):
    """yulegrab's candidates for the line, as name<TAB>description lines."""
    words = line.split(" ")[1:]
    out = subprocess.run([binary, "__complete", *words], capture_output=True, text=True, check=True).stdout
    return [entry for entry in out.splitlines() if entry and not entry.startswith(":")]


def lines_of(shell, binary):
    lines = YULEGRAB_LINES + FLOORS
    if shell == "zsh":
        lines += [described(line) for line in YULEGRAB_LINES if answer(binary, line)]
    if shell == "pwsh":
        lines = YULEGRAB_LINES + ["floor "]
    return lines


def zsh_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def setup(work, binary, shell):
    """Writes the shell's start-up file; returns its path."""
    script = os.path.join(work, "yulegrab." + shell)
    given = os.environ.get("TAB_SCRIPT_DIR")
    with open(script, "w") as f:
        if given:  # for comparing versions of a script with the same binary
            with open(os.path.join(given, "yulegrab." + shell)) as g:
                f.write(g.read())
        else:
            subprocess.run([binary, "completion", "powershell" if shell == "pwsh" else shell],
                           stdout=f, check=True)
    rc = os.path.join(work, "rc." + ("ps1" if shell == "pwsh" else shell))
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
            # `described L` offers, through _describe, what yulegrab offers for `yulegrab L`.
            entries = " ".join(f"{zsh_quote(line[len('yulegrab '):])} "
                               f"{zsh_quote(chr(10).join(e.replace(chr(9), ':', 1) for e in answer(binary, line)))}"
                               for line in YULEGRAB_LINES)
            f.write(f"""PS1='P> '
autoload -Uz compinit && compinit -u -D
source {script}
_floor() {{ local out; out=$(/bin/true); compadd fixed }}
compdef _floor floor
typeset -gA bench_entries=({entries})
_described() {{
  local out; out=$(/bin/true)
  local -a entries=("${{(@f)bench_entries[${{(j: :)words[2,CURRENT]}}]}}")
  _describe 'described completions' entries
}}
compdef _described described
bindkey -e
""")
        elif shell == "fish":
            f.write(f"""source {script}
function __floor; set -l out (/bin/true); echo fixed; end
complete -c floor -f -a '(__floor)'
function fish_prompt; echo -n 'P> '; end
set -g fish_greeting
set -g fish_autosuggestion_enabled 0
""")
        else:
            f.write(f"""Get-Content -Raw {script} | Invoke-Expression
Register-ArgumentCompleter -Native -CommandName floor -ScriptBlock {{
    param($WordToComplete, $CommandAst, $CursorPosition)
    $null = /bin/true
    'fixed'
}}
""")
    return rc


def loop_script(shell, rc, lines, out, rounds):
    """The shell code that times one completion of each line per round, the order rotating."""
    n = len(lines)
    if shell == "bash":
        quoted = " ".join(f"'{line}'" for line in lines)
        # An empty COMPREPLY under -o default is where readline lists file names itself:
        # compgen -f does what it does, so the loop counts it; its names are counted
        # untimed, through a file (a command substitution would fork).
        return f"""source {rc}
lines=({quoted})
for ((r = 0; r < {rounds}; r++)); do
  for ((k = 0; k < {n}; k++)); do
    line=${{lines[(r + k) % {n}]}}
    COMP_LINE=$line COMP_POINT=${{#line}} COMP_TYPE=9
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
    registered=$(complete -p "${{COMP_WORDS[0]}}") fn=${{registered#*-F }} fn=${{fn%% *}}
    COMPREPLY=()
    t0=$EPOCHREALTIME
    "$fn" "${{COMP_WORDS[0]}}" "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}" 2>/dev/null
    files=$((${{#COMPREPLY[@]}} == 0))
    ((files)) && compgen -f -- "${{COMP_WORDS[COMP_CWORD]}}" >/dev/null
    t1=$EPOCHREALTIME
    if ((files)); then
      compgen -f -- "${{COMP_WORDS[COMP_CWORD]}}" >{out}.files
      mapfile -t COMPREPLY <{out}.files
    fi
    printf '%s\\t%s\\t%s\\t%s\\n' $r "$line" $(( ${{t1/./}} - ${{t0/./}} )) "${{#COMPREPLY[@]}}" >>{out}
  done
done
"""
    if shell == "fish":
        quoted = " ".join(f"'{line}'" for line in lines)
        # `time` measures inside fish (a clock read through `date` would add a fork to each);
        # it reports on fish's standard error, which goes to {out}.time.
        return f"""source {rc}
set lines {quoted}
for r in (seq 0 {rounds - 1})
  for k in (seq 0 {n - 1})
    set line $lines[(math "($r + $k) % {n} + 1")]
    set reply (complete -C"$line")
    printf '%s\\t%s\\t%s\\n' $r "$line" (count $reply) >>{out}.lines
    time complete -C"$line" >/dev/null
  end
end
"""
    if shell == "pwsh":
        quoted = ", ".join("'" + line.replace("'", "''") + "'" for line in lines)
        return f""". {rc}
$lines = @({quoted})
$watch = [System.Diagnostics.Stopwatch]::new()
$rows = [System.Collections.Generic.List[string]]::new()
# The first rounds compile the completers: they are run, not counted.
for ($r = -20; $r -lt {rounds}; $r++) {{
    for ($k = 0; $k -lt {n}; $k++) {{
        $line = $lines[($r + 20 + $k) % {n}]
        $watch.Restart()
        $result = TabExpansion2 -inputScript $line -cursorColumn $line.Length
        $watch.Stop()
        if ($r -ge 0) {{
            $rows.Add("$r`t$line`t$([long]($watch.Elapsed.Ticks / 10))`t$($result.CompletionMatches.Count)")
        }}
    }}
}}
[System.IO.File]::WriteAllLines('{out}', $rows)
"""
    # zsh completes only inside a completion widget, and the matches of one call stay
    # until the widget ends: each completion is its own call of the completion widget
    # bench-complete, whose completer times zsh's dispatch; the widget bench-round, bound
    # to ^X^R, sets the line and calls it for every line of one round.
    quoted = " ".join(zsh_quote(line) for line in lines)
    return f"""source {rc}
zmodload zsh/datetime
bench_lines=({quoted})
bench_r=0
_bench_once() {{
  local t0=$EPOCHREALTIME
  _normal
  print -r -- "$bench_r"$'\\t'"${{BUFFER}}"$'\\t'$(( (EPOCHREALTIME - t0) * 1e6 ))$'\\t'$compstate[nmatches] >>{out}
  compstate[list]=
  compstate[insert]=
  return 0
}}
# Called from another widget, the completion's context carries that widget's name.
zstyle ':completion:_bench_round:*' completer _bench_once
zle -C bench-complete complete-word _generic
_bench_round() {{
  local k
  for ((k = 0; k < {n}; k++)); do
    BUFFER=${{bench_lines[(bench_r + k) % {n} + 1]}}
    CURSOR=$#BUFFER
    zle bench-complete
  done
  BUFFER=
  ((bench_r++))
}}
zle -N _bench_round
bindkey '^X^R' _bench_round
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

    def quiet(self, quiet=QUIET, timeout=TIMEOUT):
        """Reads until the shell is quiet; returns the time of the last byte (None if none)."""
        last = None
        deadline = time.monotonic() + timeout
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


def count_lines(path):
    try:
        with open(path) as f:
            return sum(1 for _ in f)
    except FileNotFoundError:
        return 0


FISH_TIME = re.compile(r"Executed in\s+([0-9.]+) (micros|millis|secs|mins)")
FISH_UNITS = {"micros": 1e-3, "millis": 1.0, "secs": 1e3, "mins": 6e4}


def run_loop(shell, rc, lines, cwd, env, rounds, work, pwsh):
    out = os.path.join(work, f"loop.{shell}.tsv")
    for path in (out, out + ".lines", out + ".time", out + ".files"):
        if os.path.exists(path):
            os.remove(path)
    code = loop_script(shell, rc, lines, out, rounds)
    if shell == "bash":
        subprocess.run([shell, "-c", code], cwd=cwd, env=env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    elif shell == "fish":
        with open(out + ".time", "w") as stderr:
            subprocess.run([shell, "-c", code], cwd=cwd, env=env, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr)
    elif shell == "pwsh":
        path = os.path.join(work, "loop.ps1")
        with open(path, "w") as f:
            f.write(code)
        subprocess.run([pwsh, "-NoProfile", "-NonInteractive", "-File", path], cwd=cwd, env=env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    else:
        path = os.path.join(work, "loop.zsh")
        with open(path, "w") as f:
            f.write(code)
        argv, _ = interactive(shell, rc)
        term = Terminal(argv, cwd, env)
        term.send(f"source {path}\n")
        term.until("P> $")
        term.quiet(0.3)
        for r in range(rounds):
            term.send("\x18\x12")
            deadline = time.monotonic() + 60
            while count_lines(out) < (r + 1) * len(lines):
                if time.monotonic() > deadline:
                    raise SystemExit("zsh did not time round %d: %s" % (r, term.text()[-500:]))
                term.quiet(0.005)
        term.close()
    if shell == "fish":
        with open(out + ".time") as f:
            took = [float(v) * FISH_UNITS[u] for v, u in FISH_TIME.findall(f.read())]
        with open(out + ".lines") as f:
            rows = [row.rstrip("\n").split("\t") for row in f]
        rows = [(r, line, ms, replies) for (r, line, replies), ms in zip(rows, took, strict=True)]
    else:
        with open(out) as f:
            rows = [row.rstrip("\n").split("\t") for row in f]
        # bash and PowerShell give microseconds, zsh microseconds as a float.
        rows = [(r, line, float(micros) / 1000, replies) for r, line, micros, replies in rows]
    per_round = [{} for _ in range(rounds)]
    for r, line, ms, replies in rows:
        if int(replies) == 0:
            raise SystemExit(f"{shell}: no candidates for {line!r} in the loop")
        per_round[int(r)][line] = ms
    return {"rounds": per_round}


# What must be on the screen after each Tab. A single candidate is inserted after what
# was typed, so only its rest appears.
SHOWN = {
    "yulegrab ": ["completion", "getinput", "getproblem", "help", "session", "today"],
    "yulegrab get": ["getinput", "getproblem"],
    "yulegrab getinput -": ["--session", "--day", "--force", "--help", "--year"],
    "yulegrab getinput --year ": ["a1", "b2", "c3"],
    "yulegrab help c": ["ompletion"],
    "floor ": ["fixed"],
    "cd ": ["a1", "b2", "c3"],
}
for _line in YULEGRAB_LINES:
    SHOWN[described(_line)] = SHOWN[_line]


def run_pty(shell, rc, lines, cwd, env, rounds):
    argv, first = interactive(shell, rc)
    term = Terminal(argv, cwd, env)
    term.send(first)
    term.quiet(0.5)
    per_round = []
    discarded = {}
    n = len(lines)
    for r in range(rounds):
        times = {}
        for k in range(n):
            line = lines[(r + k) % n]
            term.send(line)
            term.until(re.escape(line.rstrip()))
            term.quiet()
            term.seen = ""
            # The clock first: a preemption between the two then lengthens the press
            # instead of shortening it.
            start = time.monotonic()
            os.write(term.fd, b"\t")
            end = None
            # A pause of the shell under load may split its drawing: read on until every
            # candidate is there, and take the last byte before it goes quiet.
            deadline = start + PRESS_TIMEOUT
            reason = None
            while True:
                end = term.quiet() or end
                missing = [c for c in SHOWN[line] if c not in term.text()]
                if not missing:
                    break
                if time.monotonic() > deadline:
                    reason = "not every candidate drawn within %.0f s" % PRESS_TIMEOUT
                    break
            if reason is None and end is None:
                reason = "nothing drawn"
            if reason is None:
                times[line] = (end - start) * 1000
            else:
                discarded[reason] = discarded.get(reason, 0) + 1
            # ^C drops the line; wait for the new prompt.
            term.send("\x03")
            term.until("P> $")
            term.quiet()
        per_round.append(times)
    term.close()
    return {"rounds": per_round, "discarded": discarded}


def main():
    mode, binary, work, rounds, out = sys.argv[1:6]
    pwsh = sys.argv[6] if len(sys.argv) > 6 else ""
    rounds = int(rounds)
    binary = os.path.realpath(binary)
    bin_dir = os.path.join(work, "tab-bin")
    os.makedirs(bin_dir, exist_ok=True)
    # PowerShell looks the command up before it asks the completer, and a name found
    # nowhere costs it a search of every module: the floor is a command too.
    for name, target in (("yulegrab", binary), ("floor", "/bin/true")):
        if not os.path.lexists(os.path.join(bin_dir, name)):
            os.symlink(target, os.path.join(bin_dir, name))
    cwd = os.path.join(work, "tab-cwd")
    for sub in ("a1", "b2", "c3"):
        os.makedirs(os.path.join(cwd, sub), exist_ok=True)
    home = os.path.join(work, "tab-home")
    os.makedirs(home, exist_ok=True)
    env = {"PATH": f"{bin_dir}:/usr/local/bin:/usr/bin:/bin", "HOME": home, "TERM": "xterm",
           "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local/share"), "COLUMNS": "200",
           "POWERSHELL_TELEMETRY_OPTOUT": "1", "DOTNET_CLI_TELEMETRY_OPTOUT": "1"}
    results = {}
    shells = SHELLS + (["pwsh"] if mode == "loop" and pwsh else [])
    for shell in shells:
        rc = setup(work, binary, shell)
        lines = lines_of(shell, binary)
        if mode == "loop":
            results[shell] = run_loop(shell, rc, lines, cwd, env, rounds, work, pwsh)
        else:
            results[shell] = run_pty(shell, rc, lines, cwd, env, rounds)
    with open(out, "w") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()
