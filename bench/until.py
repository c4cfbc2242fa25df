#!/usr/bin/env python3
"""Runs bench/spawn batch after batch until the rows of a list have rounds enough.

usage: until.py SPAWN LIST OUT CAP LEAST BATCH ROW...

Each ROW is NAME=COMMAND/FLOOR:KIND:WIDTH, KIND being "ratio" (the command's time over
the floor's in the same round) or "diff" (their difference in milliseconds). The rounds
stop once every row's 95 % interval of the median is narrower than its WIDTH, after at
least LEAST rounds, or after CAP seconds a row (see stats.Rounds). OUT gets every round
in spawn's format, numbered on across the batches; the first batch has 10 warm-up rounds.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stats  # noqa: E402


def main():
    spawn, listing, out, cap, least, batch = sys.argv[1:7]
    rows = {}
    for given in sys.argv[7:]:
        name, rest = given.split("=", 1)
        pair, kind, w = rest.rsplit(":", 2)
        command, floor = pair.split("/")
        rows[name] = (command, floor, kind, float(w))
    rule = stats.Rounds({name: row[3] for name, row in rows.items()}, float(cap), int(least))
    times = {}  # command: [ns per round]
    done = 0
    part = out + ".part"
    with open(out, "w") as result:
        while True:
            warmup = "10" if done == 0 else "0"
            subprocess.run([spawn, "--rounds", batch, "--warmup", warmup, listing, part], check=True,
                           stdout=subprocess.DEVNULL)
            with open(part) as f:
                for line in f:
                    rnd, command, ns, rss = line.rstrip("\n").split("\t")
                    result.write(f"{int(rnd) + done}\t{command}\t{ns}\t{rss}\n")
                    times.setdefault(command, []).append(int(ns))
            done += int(batch)
            figures = {}
            for name, (command, floor, kind, _) in rows.items():
                pairs = zip(times[command], times[floor], strict=True)
                figures[name] = [a / b if kind == "ratio" else (a - b) / 1e6 for a, b in pairs]
            if rule.done(figures):
                break
    os.remove(part)
    print(f"{done} rounds{', stopped by the time cap' if rule.capped else ''}")


if __name__ == "__main__":
    main()
