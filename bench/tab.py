#!/usr/bin/env python3
"""Times Tab in bash (with bash-completion), zsh (compinit), fish and PowerShell.

usage: tab.py MODE BIN WORK CAP OUT_JSON [PWSH]

MODE is "loop" (the shell itself times one completion of each line, round after round)
or "pty" (an interactive shell on a pseudo-terminal; each press is timed from just
before the Tab key is written to the last byte the shell draws before it goes quiet).
BIN is the yulegrab binary, WORK a scratch directory, CAP the time cap of a row in
seconds (stats.Rounds: a shell's rounds stop once every line's interval is narrow, or
when the cap of its five lines is spent). Each round completes every line of a shell
once, in a fresh random order: yulegrab's five lines and, for each, its fair floor.

The fair floor of a line is a command of its own (floor0 to floor4, each /bin/true on
PATH) with a completion registered the shell's usual way that runs /bin/true once in a
command substitution (or the shell's equivalent) and then offers exactly what yulegrab's
script offers for that line, through the same mechanism: COMPREPLY with the very entries
in bash, _describe of the same entries in zsh, the same lines in fish, the same
CompletionResults in PowerShell; where yulegrab's answer is empty (`--year `) the floor,
too, leaves the file names to the shell (readline's `-o default`, zsh's _files, fish's
own file completion, PowerShell's provider). PWSH, given in loop mode, adds PowerShell.

With TAB_PACKAGE_BIN set to a second yulegrab binary (the Debian package's), each round
also completes every line with that binary, installed as the command yulegrab-pkg with
the same script registered for it, so that the two builds are paired in the same rounds.

OUT_JSON gets, per shell, "rounds": a list of {line: milliseconds} (a line missing where
its press was discarded), "capped": whether the time cap ended the rounds, and on the
pseudo-terminal "discarded": {reason: count}.
"""

import fcntl
import json
import os
import pty
import random
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stats  # noqa: E402

YULEGRAB_LINES = ["yulegrab ", "yulegrab get", "yulegrab getinput -", "yulegrab getinput --year ",
                  "yulegrab help c"]
FLOORS = {line: f"floor{i} " + line[len("yulegrab "):] for i, line in enumerate(YULEGRAB_LINES)}
# The same lines for the second binary (TAB_PACKAGE_BIN), under a command name of its own.
PACKAGE = "yulegrab-pkg"
PACKAGE_LINES = {line: PACKAGE + line[len("yulegrab"):] for line in YULEGRAB_LINES}
SHELLS = ["bash", "zsh", "fish"]
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# The shell has drawn everything for a key once it writes nothing for this long.
QUIET = 0.03
TIMEOUT = 10.0
PRESS_TIMEOUT = 5.0
# A row's interval must be narrower than this (milliseconds) for its rounds to stop.
WIDTH_MS = 0.1
ESCAPES = re.compile(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>78]|\r|\x07")


def answer(binary, line):
    """yulegrab's candidates for the line, as name<TAB>description lines."""
    words = line.split(" ")[1:]
    out = subprocess.run([binary, "__complete", *words], capture_output=True, text=True, check=True).stdout
    return [entry for entry in out.splitlines() if entry and not entry.startswith(":")]


def lines_of():
    lines = YULEGRAB_LINES + [FLOORS[line] for line in YULEGRAB_LINES]
    if os.environ.get("TAB_PACKAGE_BIN"):
        lines += [PACKAGE_LINES[line] for line in YULEGRAB_LINES]
    return lines


def package_registration(shell, script):
    """Registers yulegrab's script for the second binary too, or nothing without one."""
    if not os.environ.get("TAB_PACKAGE_BIN"):
        return ""
    if shell == "bash":
        return f"complete -o default -F __yulegrab_complete {PACKAGE}\n"
    if shell == "zsh":
        return f"compdef _yulegrab {PACKAGE}\n"
    if shell == "fish":
        return (f"complete -c {PACKAGE} -f -n __yulegrab_request -a '$__yulegrab_offer'\n"
                f"complete -c {PACKAGE} -f -k -n __yulegrab_request -a '$__yulegrab_ordered'\n")
    return (f"(Get-Content -Raw {ps_quote(script)}) -replace \"-CommandName 'yulegrab'\", "
            f"\"-CommandName '{PACKAGE}'\" | Invoke-Expression\n")


def sh_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def fish_quote(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def ps_quote(text):
    return "'" + text.replace("'", "''") + "'"


def bash_entries(script, cwd, env):
    """What yulegrab's bash script puts in COMPREPLY for each line (COLUMNS as in env)."""
    code = f"""source {BASH_COMPLETION}
source {script}
for line in {" ".join(sh_quote(line) for line in YULEGRAB_LINES)}; do
  COMP_LINE=$line COMP_POINT=${{#line}} COMP_TYPE=9
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
  COMPREPLY=()
  __yulegrab_complete yulegrab "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}" 2>/dev/null
  ((${{#COMPREPLY[@]}} == 0)) || printf '%s\\0' "${{COMPREPLY[@]}}"
  printf '\\1\\0'
done
"""
    out = subprocess.run(["bash", "-c", code], cwd=cwd, env=env, check=True, capture_output=True,
                         text=True).stdout
    entries, current = [], []
    for item in out.split("\0")[:-1]:
        if item == "\1":
            entries.append(current)
            current = []
        else:
            current.append(item)
    return dict(zip(YULEGRAB_LINES, entries, strict=True))


def pwsh_results(pwsh, script, cwd, env):
    """The CompletionResults of yulegrab's PowerShell script for each line, in its order."""
    code = f"""Get-Content -Raw {ps_quote(script)} | Invoke-Expression
$all = foreach ($line in @({", ".join(ps_quote(line) for line in YULEGRAB_LINES)})) {{
    ,@((TabExpansion2 -inputScript $line -cursorColumn $line.Length).CompletionMatches |
        ForEach-Object {{ ,@($_.CompletionText, $_.ListItemText, "$($_.ResultType)", $_.ToolTip) }})
}}
ConvertTo-Json -Depth 4 -Compress -InputObject @($all)
"""
    out = subprocess.run([pwsh, "-NoProfile", "-NonInteractive", "-Command", code], cwd=cwd, env=env,
                         check=True, capture_output=True, text=True).stdout
    return dict(zip(YULEGRAB_LINES, json.loads(out), strict=True))


def setup(work, binary, shell, cwd, env, pwsh):
    """Writes the shell's start-up file with yulegrab's script and the fair floors; returns its path."""
    script = os.path.join(work, "yulegrab." + shell)
    with open(script, "w") as f:
        subprocess.run([binary, "completion", "powershell" if shell == "pwsh" else shell],
                       stdout=f, check=True)
    answers = {line: answer(binary, line) for line in YULEGRAB_LINES}
    rc = os.path.join(work, "rc." + ("ps1" if shell == "pwsh" else shell))
    floors = []
    if shell == "bash":
        entries = bash_entries(script, cwd, env)
        for line in YULEGRAB_LINES:
            name = FLOORS[line].split(" ")[0]
            reply = " ".join(sh_quote(e) for e in entries[line])
            body = f"COMPREPLY=({reply}); " if entries[line] else ""
            floors.append(f"__{name}() {{ local out; out=$(/bin/true); {body}}}\n"
                          f"complete -o default -F __{name} {name}")
        with open(rc, "w") as f:
            f.write(f"""source {BASH_COMPLETION}
source {script}
{package_registration(shell, script)}{chr(10).join(floors)}
PS1='P> '
if [[ $- == *i* ]]; then
  bind 'set show-all-if-ambiguous on'
  bind 'set bell-style none'
  bind 'set page-completions off'
fi
""")
    elif shell == "zsh":
        for line in YULEGRAB_LINES:
            name = FLOORS[line].split(" ")[0]
            if answers[line]:
                described = " ".join(sh_quote(e.replace(":", "\\:").replace("\t", ":", 1)) for e in answers[line])
                offer = f"local -a entries=({described}); _describe 'floor completions' entries"
            else:
                offer = "_files"
            floors.append(f"_{name}() {{ local out; out=$(/bin/true); {offer} }}\ncompdef _{name} {name}")
        with open(rc, "w") as f:
            f.write(f"""PS1='P> '
autoload -Uz compinit && compinit -u -D
source {script}
{package_registration(shell, script)}{chr(10).join(floors)}
bindkey -e
""")
    elif shell == "fish":
        for line in YULEGRAB_LINES:
            name = FLOORS[line].split(" ")[0]
            if answers[line]:
                offer = "; printf '%s\\n' " + " ".join(fish_quote(e) for e in answers[line])
                files = "-f "
            else:
                # Without -f fish completes the file names itself, as it does for yulegrab's
                # empty answer.
                offer = files = ""
            floors.append(f"function __{name}; set -l out (/bin/true){offer}; end\n"
                          f"complete -c {name} {files}-a '(__{name})'")
        with open(rc, "w") as f:
            # An installed yulegrab's completion file would be loaded over the script at the
            # first Tab (fish loads a command's file from its vendor directories on its own).
            f.write(f"""set -g fish_complete_path (string match -rv -- 'vendor_completions\\.d$' $fish_complete_path)
source {script}
{package_registration(shell, script)}{chr(10).join(floors)}
function fish_prompt; echo -n 'P> '; end
set -g fish_greeting
set -g fish_autosuggestion_enabled 0
""")
    else:
        results = pwsh_results(pwsh, script, cwd, env)
        for line in YULEGRAB_LINES:
            name = FLOORS[line].split(" ")[0]
            made = "".join(f"\n    [System.Management.Automation.CompletionResult]::new("
                           f"{', '.join(ps_quote(str(v)) for v in r)})" for r in results[line])
            if not answers[line]:
                made = ""  # PowerShell's own file names, as for yulegrab's empty answer
            floors.append(f"""Register-ArgumentCompleter -Native -CommandName {name} -ScriptBlock {{
    param($WordToComplete, $CommandAst, $CursorPosition)
    $null = /bin/true{made}
}}""")
        with open(rc, "w") as f:
            f.write(f"Get-Content -Raw {script} | Invoke-Expression\n" + package_registration(shell, script)
                    + "\n".join(floors) + "\n")
    return rc


def loop_script(shell, rc, lines, out, orders):
    """The shell code that times one completion of each line per round, in the given orders."""
    flat = [k for order in orders for k in order]
    n = len(lines)
    if shell == "bash":
        quoted = " ".join(sh_quote(line) for line in lines)
        # An empty COMPREPLY under -o default is where readline lists file names itself:
        # compgen -f does what it does, so the loop counts it; its names are counted
        # untimed, through a file (a command substitution would fork).
        return f"""source {rc}
lines=({quoted})
order=({" ".join(map(str, flat))})
for ((i = 0; i < ${{#order[@]}}; i++)); do
    line=${{lines[order[i]]}}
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
    printf '%s\\t%s\\t%s\\t%s\\n' $((i / {n})) "$line" $(( ${{t1/./}} - ${{t0/./}} )) "${{#COMPREPLY[@]}}" >>{out}
done
"""
    if shell == "fish":
        quoted = " ".join(fish_quote(line) for line in lines)
        # `time` measures inside fish (a clock read through `date` would add a fork to each);
        # it reports on fish's standard error, which goes to {out}.time.
        return f"""source {rc}
set lines {quoted}
set order {" ".join(str(k + 1) for k in flat)}
for i in (seq 0 {len(flat) - 1})
    set line $lines[$order[(math $i + 1)]]
    set reply (complete -C"$line")
    printf '%s\\t%s\\t%s\\n' (math "floor($i / {n})") "$line" (count $reply) >>{out}.lines
    time complete -C"$line" >/dev/null
end
"""
    if shell == "pwsh":
        quoted = ", ".join(ps_quote(line) for line in lines)
        return f""". {rc}
$lines = @({quoted})
$order = @({", ".join(map(str, flat))})
$watch = [System.Diagnostics.Stopwatch]::new()
$rows = [System.Collections.Generic.List[string]]::new()
# The first rounds compile the completers: they are run, not counted.
for ($r = 0; $r -lt 20; $r++) {{
    foreach ($line in $lines) {{ $null = TabExpansion2 -inputScript $line -cursorColumn $line.Length }}
}}
for ($i = 0; $i -lt $order.Count; $i++) {{
    $line = $lines[$order[$i]]
    $watch.Restart()
    $result = TabExpansion2 -inputScript $line -cursorColumn $line.Length
    $watch.Stop()
    $rows.Add("$([math]::Floor($i / {n}))`t$line`t$([long]($watch.Elapsed.Ticks / 10))`t$($result.CompletionMatches.Count)")
}}
[System.IO.File]::WriteAllLines('{out}', $rows)
"""
    raise ValueError(shell)


def zsh_loop_script(rc, lines, out, order_file):
    # zsh completes only inside a completion widget, and the matches of one call stay
    # until the widget ends: each completion is its own call of the completion widget
    # bench-complete, whose completer times zsh's dispatch; the widget bench-round, bound
    # to ^X^R, reads the round's order from {order_file} and calls it for every line.
    quoted = " ".join(sh_quote(line) for line in lines)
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
  local -a order=(${{=$(<{order_file})}})
  for k in $order; do
    BUFFER=${{bench_lines[k]}}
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


# What must be on the screen after each Tab. A single candidate is inserted after what
# was typed, so only its rest appears.
SHOWN = {
    "yulegrab ": ["completion", "getinput", "getproblem", "help", "session", "today"],
    "yulegrab get": ["getinput", "getproblem"],
    "yulegrab getinput -": ["--session", "--day", "--force", "--help", "--year"],
    "yulegrab getinput --year ": ["a1", "b2", "c3"],
    "yulegrab help c": ["ompletion"],
}
for _line in YULEGRAB_LINES:
    SHOWN[FLOORS[_line]] = SHOWN[_line]
    SHOWN[PACKAGE_LINES[_line]] = SHOWN[_line]


FISH_TIME = re.compile(r"Executed in\s+([0-9.]+) (micros|millis|secs|mins)")
FISH_UNITS = {"micros": 1e-3, "millis": 1.0, "secs": 1e3, "mins": 6e4}
BATCH = {"bash": 50, "fish": 50, "pwsh": 100}


def differences(per_round):
    """{yulegrab line: [its time minus its floor's, per round where both were timed]}, and the
    same for the second binary's lines where there are any."""
    pairs = [(line, FLOORS[line]) for line in YULEGRAB_LINES]
    if os.environ.get("TAB_PACKAGE_BIN"):
        pairs += [(PACKAGE_LINES[line], line) for line in YULEGRAB_LINES]
    return {line: [r[line] - r[floor] for r in per_round if line in r and floor in r]
            for line, floor in pairs}


def shared(cap):
    """A row's cap such that a shell's rows take no longer with the second binary's rows."""
    return cap * len(YULEGRAB_LINES) / len(differences([]))


def orders(count, n):
    return [random.sample(range(n), n) for _ in range(count)]


def loop_batch(shell, rc, lines, cwd, env, work, pwsh, count):
    """Runs `count` rounds in a new shell; returns them as [{line: ms}]."""
    out = os.path.join(work, f"loop.{shell}.tsv")
    for path in (out, out + ".lines", out + ".time", out + ".files"):
        if os.path.exists(path):
            os.remove(path)
    code = loop_script(shell, rc, lines, out, orders(count, len(lines)))
    if shell == "bash":
        subprocess.run([shell, "-c", code], cwd=cwd, env=env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    elif shell == "fish":
        with open(out + ".time", "w") as stderr:
            subprocess.run([shell, "-c", code], cwd=cwd, env=env, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr)
    else:
        path = os.path.join(work, "loop.ps1")
        with open(path, "w") as f:
            f.write(code)
        subprocess.run([pwsh, "-NoProfile", "-NonInteractive", "-File", path], cwd=cwd, env=env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    if shell == "fish":
        with open(out + ".time") as f:
            took = [float(v) * FISH_UNITS[u] for v, u in FISH_TIME.findall(f.read())]
        with open(out + ".lines") as f:
            rows = [row.rstrip("\n").split("\t") for row in f]
        rows = [(r, line, ms, replies) for (r, line, replies), ms in zip(rows, took, strict=True)]
    else:
        with open(out) as f:
            rows = [row.rstrip("\n").split("\t") for row in f]
        # bash and PowerShell give microseconds.
        rows = [(r, line, float(micros) / 1000, replies) for r, line, micros, replies in rows]
    per_round = [{} for _ in range(count)]
    for r, line, ms, replies in rows:
        if int(replies) == 0:
            raise SystemExit(f"{shell}: no candidates for {line!r} in the loop")
        per_round[int(r)][line] = ms
    return per_round


def run_loop(shell, rc, lines, cwd, env, cap, work, pwsh):
    rule = stats.Rounds({line: WIDTH_MS for line in differences([])}, shared(cap), 100)
    per_round = []
    if shell != "zsh":
        while not rule.done(differences(per_round)):
            per_round += loop_batch(shell, rc, lines, cwd, env, work, pwsh, BATCH[shell])
        return {"rounds": per_round, "capped": rule.capped}
    out = os.path.join(work, "loop.zsh.tsv")
    order_file = os.path.join(work, "loop.zsh.order")
    if os.path.exists(out):
        os.remove(out)
    path = os.path.join(work, "loop.zsh")
    with open(path, "w") as f:
        f.write(zsh_loop_script(rc, lines, out, order_file))
    argv, _ = interactive(shell, rc)
    term = Terminal(argv, cwd, env)
    term.send(f"source {path}\n")
    term.until("P> $")
    term.quiet(0.3)
    r = 0
    while not rule.done(differences(per_round)):
        with open(order_file, "w") as f:
            f.write(" ".join(str(k + 1) for k in random.sample(range(len(lines)), len(lines))))
        term.send("\x18\x12")
        deadline = time.monotonic() + 60
        while count_lines(out) < (r + 1) * len(lines):
            if time.monotonic() > deadline:
                raise SystemExit("zsh did not time round %d: %s" % (r, term.text()[-500:]))
            term.quiet(0.005)
        with open(out) as f:
            rows = [row.rstrip("\n").split("\t") for row in f][r * len(lines):]
        done = {}
        for _, line, micros, replies in rows:
            if int(replies) == 0:
                raise SystemExit(f"zsh: no candidates for {line!r} in the loop")
            done[line] = float(micros) / 1000
        per_round.append(done)
        r += 1
    term.close()
    return {"rounds": per_round, "capped": rule.capped}


# Rounds pressed in one interactive shell before a fresh one takes over: in a long session
# fish takes longer at every press, the floor's alike (about 1.5 ms at its start, 3 ms after
# 100 rounds, 4 ms after 200), which widens the rounds' spread and tells the lines apart no
# better. The loop's batches start a shell each for the same reason.
PTY_SESSION_ROUNDS = 20


def start_pty(shell, rc, cwd, env):
    argv, first = interactive(shell, rc)
    term = Terminal(argv, cwd, env)
    term.send(first)
    term.quiet(0.5)
    return term


def run_pty(shell, rc, lines, cwd, env, cap):
    term = None
    per_round = []
    discarded = {}
    rule = stats.Rounds({line: WIDTH_MS for line in differences([])}, shared(cap), 30)
    while not rule.done(differences(per_round)):
        if len(per_round) % PTY_SESSION_ROUNDS == 0:
            if term:
                term.close()
            term = start_pty(shell, rc, cwd, env)
        times = {}
        for line in random.sample(lines, len(lines)):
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
            # ^C drops the line; wait for the new prompt. The next line's quiet after its
            # echo is the wait before its Tab.
            term.send("\x03")
            term.until("P> $")
        per_round.append(times)
    if term:
        term.close()
    return {"rounds": per_round, "discarded": discarded, "capped": rule.capped}


def main():
    mode, binary, work, cap, out = sys.argv[1:6]
    pwsh = sys.argv[6] if len(sys.argv) > 6 else ""
    cap = float(cap)
    binary = os.path.realpath(binary)
    bin_dir = os.path.join(work, "tab-bin")
    os.makedirs(bin_dir, exist_ok=True)
    # PowerShell looks the command up before it asks the completer, and a name found
    # nowhere costs it a search of every module: the floors are commands too.
    links = [("yulegrab", binary)] + [(f.split(" ")[0], "/bin/true") for f in FLOORS.values()]
    if os.environ.get("TAB_PACKAGE_BIN"):
        links.append((PACKAGE, os.path.realpath(os.environ["TAB_PACKAGE_BIN"])))
    for name, target in links:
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
    # TAB_SHELLS="bash fish" times only those, to try a change to one script.
    if os.environ.get("TAB_SHELLS"):
        shells = [s for s in shells if s in os.environ["TAB_SHELLS"].split()]
    for shell in shells:
        rc = setup(work, binary, shell, cwd, env, pwsh)
        if mode == "loop":
            results[shell] = run_loop(shell, rc, lines_of(), cwd, env, cap, work, pwsh)
        else:
            results[shell] = run_pty(shell, rc, lines_of(), cwd, env, cap)
    with open(out, "w") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()
