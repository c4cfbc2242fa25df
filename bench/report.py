#!/usr/bin/env python3
"""Turns the measurements of one bench/run into the results tables.

usage: report.py RESULTS_DIR NOTES_DIR OUT_MD

RESULTS_DIR holds what bench/run measured: process.tsv and fetch.tsv from bench/spawn
(round, name, nanoseconds, peak RSS in KiB), tab-loop.json and tab-pty.json from tab.py
(per shell, the milliseconds of every line in every round), and facts.txt with key=value
lines. Every row is paired: its figure in a round is the ratio (or difference) of its
command to its floor in the same round, and the row reports the median over rounds with
its 95 % confidence interval (stats.median_interval), the interval's width and the number
of rounds.

Verdict: PASS when the whole interval lies at or below the target, MISS when it lies
above it, NOISY when it straddles it. The tables are printed and, with the machine facts
and the notes of every missed or noisy row (NOTES_DIR/<row id>.md, else the note of its
family), written to OUT_MD.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stats  # noqa: E402

STARTUP_LIMIT = 1.3
INSTRUCTION_LIMIT_TODAY = 200_000
INSTRUCTION_LIMIT_COMPLETE = 100_000
TAB_SLACK_MS = 0.25
FETCH_LIMIT = 1.02
FAKE_FETCH_SLACK_MS = 0.25
# The Debian package's binary against the upstream build, paired (YULEGRAB_BENCH_PACKAGE).
PACKAGE_SLACK_MS = 0.05

LINES = [("root", "yulegrab "), ("get", "yulegrab get"), ("flags", "yulegrab getinput -"),
         ("year", "yulegrab getinput --year "), ("help", "yulegrab help c")]
# The fair floor of each line (tab.py): its own command, offering what yulegrab offers.
FLOORS = {line: f"floor{i} " + line[len("yulegrab "):] for i, (_, line) in enumerate(LINES)}
# The same lines completed with the package's binary (tab.py's TAB_PACKAGE_BIN).
PACKAGE_LINES = {line: "yulegrab-pkg" + line[len("yulegrab"):] for _, line in LINES}


def spawned(results, name):
    """{command: [ns per round]} of a bench/spawn output, rounds in order."""
    rows = {}
    with open(os.path.join(results, name)) as f:
        for line in f:
            rnd, command, ns, _ = line.rstrip("\n").split("\t")
            rows.setdefault(command, {})[int(rnd)] = int(ns)
    return {c: [r[k] for k in sorted(r)] for c, r in rows.items()}


def ms(ns):
    return f"{ns / 1e6:.3f} ms"


def ratio(x):
    return f"{x:.3f}×"


def diff_ms(x):
    return f"{x:+.2f} ms"


def cells(*texts):
    # A bar ends a table cell even inside backticks.
    return "| " + " | ".join(t.replace("|", "\\|") for t in texts) + " |"


class Report:
    def __init__(self):
        # (id, measure, yulegrab, floor, figure, interval, target, verdict)
        self.rows = []

    def add(self, ident, measure, mine, floor, values, fmt, limit, target):
        lo, hi = stats.median_interval(values)
        figure = f"{fmt(stats.median(values))} ({len(values)} rounds)"
        interval = f"{fmt(lo)} to {fmt(hi)} (width {fmt(hi - lo).lstrip('+')})"
        self.rows.append((ident, measure, mine, floor, figure, interval, target, stats.verdict(values, limit)))

    def single(self, ident, measure, mine, floor, figure, target, passed):
        self.rows.append((ident, measure, mine, floor, figure, "— (a count)", target, "PASS" if passed else "MISS"))

    def skipped(self, ident, measure, why, target):
        self.rows.append((ident, measure, "not measured", why, "—", "—", target, "SKIPPED"))


def paired(runs, mine, floor, kind):
    pairs = zip(runs[mine], runs[floor], strict=True)
    return [a / b if kind == "ratio" else (a - b) / 1e6 for a, b in pairs]


def process_rows(report, results, facts):
    runs = spawned(results, "process.tsv")
    floor = f"{ms(stats.median(runs['true']))} (`/bin/true`)"
    for ident, command, name in [("startup-today", "today", "today"),
                                 ("startup-complete", "complete-root", "__complete ''"),
                                 ("startup-complete-flags", "complete-flags", "__complete getinput -"),
                                 ("startup-help", "help", "--help")]:
        report.add(ident, f"start-up: `yulegrab {name}`, wall time", ms(stats.median(runs[command])), floor,
                   paired(runs, command, "true", "ratio"), ratio, STARTUP_LIMIT, f"≤ {STARTUP_LIMIT}×")
    true_i = int(facts["instructions_true"])
    for ident, key, name, limit in [("instructions-today", "instructions_today", "today", INSTRUCTION_LIMIT_TODAY),
                                    ("instructions-complete-flags", "instructions_complete_flags",
                                     "__complete getinput -", INSTRUCTION_LIMIT_COMPLETE)]:
        mine = int(facts[key])
        report.single(ident, f"start-up: `yulegrab {name}`, instructions (callgrind)", f"{mine:,}",
                      f"{true_i:,} (`/bin/true`)", f"+{mine - true_i:,}", f"≤ +{limit:,}", mine - true_i <= limit)
    report.add("cookie-small",
               f"cookie search: `yulegrab session`, 100 cookies ({int(facts['cookie_small_bytes']):,} bytes), wall time",
               ms(stats.median(runs["session"])), floor, paired(runs, "session", "true", "ratio"), ratio,
               STARTUP_LIMIT, f"≤ {STARTUP_LIMIT}×")
    report.add("fetch-fake",
               f"fetch with a fake ELinks: `yulegrab getinput -f`, {int(facts['fake_body_bytes']):,} bytes, wall time",
               ms(stats.median(runs["fake-fetch"])),
               f"{ms(stats.median(runs['design-floor']))} (`design_floor`: pipe, temporary file, fsync, rename, "
               f"directory fsync)", paired(runs, "fake-fetch", "design-floor", "diff"), diff_ms,
               FAKE_FETCH_SLACK_MS, f"≤ floor + {FAKE_FETCH_SLACK_MS:.2f} ms")


def fetch_rows(report, results, facts):
    targets = [("fetch-input", "getinput -f", f"{int(facts.get('fetch_input_bytes', 0)):,} bytes", "-source"),
               ("fetch-problem", "getproblem -f", f"{int(facts.get('fetch_problem_bytes', 0)):,} bytes", "-dump")]
    if "fetch_skipped" in facts:
        for ident, what, _, _ in targets:
            report.skipped(ident, f"real fetch: `yulegrab {what}`", facts["fetch_skipped"], f"≤ {FETCH_LIMIT}×")
        return
    runs = spawned(results, "fetch.tsv")
    for ident, what, size, option in targets:
        floor = ident + "-floor"
        report.add(ident, f"real fetch: `yulegrab {what}`, ELinks against the local HTTPS stand-in, {size}, wall time",
                   ms(stats.median(runs[ident])),
                   f"{ms(stats.median(runs[floor]))} (`elinks {option} URL > F && sync F`)",
                   paired(runs, ident, floor, "ratio"), ratio, FETCH_LIMIT, f"≤ {FETCH_LIMIT}×")


def tab_rows(report, results, facts):
    detail = []
    package = []
    for mode, name in [("loop", "shell's own loop"), ("pty", "pseudo-terminal")]:
        with open(os.path.join(results, f"tab-{mode}.json")) as f:
            shells = json.load(f)
        for shell, data in shells.items():
            rounds = data["rounds"]
            if data.get("discarded"):
                facts[f"discarded_{mode}_{shell}"] = ", ".join(f"{n} ({why})" for why, n in data["discarded"].items())
            if data.get("capped"):
                facts.setdefault("capped", []).append(f"{shell} ({name})")

            def med(line):
                values = [r[line] for r in rounds if line in r]
                return stats.median(values) if values else float("nan")

            for key, line in LINES:
                floor = FLOORS[line]
                values = [r[line] - r[floor] for r in rounds if line in r and floor in r]
                report.add(f"tab-{mode}-{shell}-{key}", f"Tab, {shell}, {name}: `{line}<Tab>`",
                           f"{med(line):.2f} ms", f"{med(floor):.2f} ms (fair floor)", values, diff_ms,
                           TAB_SLACK_MS, f"≤ floor + {TAB_SLACK_MS:.2f} ms")
                detail.append(cells(shell, name, f"`{line}<Tab>`", f"{med(line):.2f} ms", f"{med(floor):.2f} ms",
                                    diff_ms(stats.median(values)), str(len(values))))
                mine = PACKAGE_LINES[line]
                pairs = [r[mine] - r[line] for r in rounds if mine in r and line in r]
                if pairs:
                    own = [r[mine] - r[floor] for r in rounds if mine in r and floor in r]
                    lo, hi = stats.median_interval(pairs)
                    package.append(cells(shell, name, f"`{line}<Tab>`", diff_ms(stats.median(values)),
                                         diff_ms(stats.median(own)),
                                         f"{diff_ms(stats.median(pairs))} ({diff_ms(lo)} to {diff_ms(hi)})",
                                         str(len(pairs)), stats.verdict(pairs, PACKAGE_SLACK_MS)))
    return detail, package


def main():
    results, notes_dir, out_md = sys.argv[1:4]
    facts = {}
    with open(os.path.join(results, "facts.txt")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            facts[key] = value

    report = Report()
    process_rows(report, results, facts)
    fetch_rows(report, results, facts)
    detail, package = tab_rows(report, results, facts)
    if "pwsh_skipped" in facts:
        for key, line in LINES:
            report.skipped(f"tab-loop-pwsh-{key}", f"Tab, pwsh, shell's own loop: `{line}<Tab>`",
                           facts["pwsh_skipped"], f"≤ floor + {TAB_SLACK_MS:.2f} ms")

    table = ["| Measure | yulegrab, median | Floor, median, same rounds | Per-round figure: median (rounds) "
             "| 95 % interval of the median | Target | Result |",
             "| --- | --- | --- | --- | --- | --- | --- |"]
    for ident, measure, mine, base, figure, interval, target, result in report.rows:
        table.append(cells(measure, mine, base, figure, interval, target, result))
    tabs = ["| Shell | Timed | Line | yulegrab | fair floor | yulegrab - floor, paired | rounds |",
            "| --- | --- | --- | --- | --- | --- | --- |"] + detail
    print("\n".join(table))
    print()
    print("\n".join(tabs))

    counts = {v: sum(1 for r in report.rows if r[7] == v) for v in ("PASS", "NOISY", "MISS", "SKIPPED")}
    cores = int(facts["cores"])
    peak = float(facts["load_peak"])
    with open(out_md, "w") as out:
        out.write("# Benchmark results\n\n")
        out.write("Generated by `bench/run`. **Method.** Every row is interleaved and paired: a round runs "
                  "each command of the row, and its floor, once, in a fresh random order. The row's figure "
                  "in a round is its command's ratio to the floor of that round (or, for Tab and the fake "
                  "fetch, the difference). The row reports the median over rounds and a 95 % confidence "
                  "interval of that median from the order statistics of the rounds. Rounds go on until every "
                  "interval of a group of rows is narrower than 0.02× (ratios; 0.01× for the real fetch, whose "
                  "target is 1.02×) or 0.1 ms (differences), or "
                  "the group's time cap is spent. Processes are started by `bench/spawn` (posix_spawn, wall "
                  "time from the start to the end of the wait); Tab is timed by `bench/tab.py` against a fair "
                  "floor per shell and line (a completion that runs `/bin/true` once and offers the very "
                  "candidates yulegrab's script offers, through the same mechanism), in each shell's own loop "
                  "and on a pseudo-terminal (from just before the Tab key is written to the last byte drawn "
                  "before the shell goes quiet for 30 ms, once every candidate is on the screen). "
                  "**Verdict:** PASS when the whole interval lies at or below the target, MISS when it lies "
                  "above it, NOISY when it straddles it.\n\n")
        out.write(f"- Date: {facts['date']}\n")
        out.write(f"- Machine: {cores} CPUs online, run on CPUs {facts['cpus']}, {facts['cpu']}, "
                  f"Linux {facts['kernel']}, {facts['fs']} file system under bench/work\n")
        out.write(f"- Load average: {facts['load']}\n")
        if peak > cores / 2:
            out.write(f"- **Warning: the load ({peak:.1f}) exceeded half the machine's {cores} CPUs during the "
                      f"run**: other work shared the CPUs, which widens the intervals.\n")
        steal = float(facts.get("steal", "0"))
        out.write(f"- Time the host took from these CPUs for other guests (steal): {steal:.1f} % of the run\n")
        if steal > 5:
            out.write(f"- **Warning: the host took {steal:.1f} % of these CPUs' time**: every command ran "
                      "slower by turns, which widens the intervals and moves the medians between runs.\n")
        out.write(f"- Binary: {facts['binary']} ({facts['commit']}), {int(facts['binary_bytes']):,} bytes\n")
        out.write(f"- Tools: {facts['tools']}\n")
        out.write(f"- Time caps: {facts['caps']}; process rows {facts['process_rounds']}"
                  f"{'; real fetch ' + facts['fetch_rounds'] if 'fetch_rounds' in facts else ''}\n")
        if facts.get("capped"):
            out.write(f"- Tab rows whose rounds the time cap ended: {', '.join(facts['capped'])}\n")
        if "fetch_skipped" not in facts:
            out.write(f"- Real fetch: ELinks {facts['fetch_elinks']}, input {int(facts['fetch_input_bytes']):,} bytes, "
                      f"problem {int(facts['fetch_problem_bytes']):,} bytes\n")
        out.write(f"- Shells: {facts['shells']}; {facts.get('pwsh', facts.get('pwsh_skipped', ''))}\n")
        discards = [f"{k[len('discarded_'):].replace('_', ' ')}: {v}" for k, v in facts.items() if k.startswith("discarded_")]
        out.write(f"- Presses discarded: {'; '.join(discards) if discards else 'none'}\n")
        out.write(f"- Duration: {facts['wall']}\n")
        out.write(f"- Verdicts: {counts['PASS']} PASS, {counts['NOISY']} NOISY, {counts['MISS']} MISS"
                  f"{', %d SKIPPED' % counts['SKIPPED'] if counts['SKIPPED'] else ''}\n\n")
        out.write("\n".join(table) + "\n\n")
        out.write("Tab in detail, medians over the rounds. The fair floor of a line offers what yulegrab "
                  "offers for it; in bash's loop an empty answer is followed by `compgen -f`, the file "
                  "names that readline then lists itself, for yulegrab and the floor alike.\n\n")
        out.write("\n".join(tabs) + "\n")
        if package:
            true_i = int(facts["instructions_true"])
            out.write("\n## The Debian package's binary beside the upstream build\n\n"
                      f"The package: {facts['package']}. Every Tab line was completed with it too, in the "
                      "same rounds (its binary installed as the command `yulegrab-pkg`, the same script "
                      "registered for it), so each round pairs the two builds. Instructions for "
                      f"`__complete getinput -`: upstream {int(facts['instructions_complete_flags']):,}, "
                      f"the package {int(facts['instructions_package_complete_flags']):,}; for `today` "
                      f"{int(facts['instructions_today']):,} and {int(facts['instructions_package_today']):,} "
                      f"(`/bin/true` {true_i:,}). Target: the package within "
                      f"{PACKAGE_SLACK_MS:.2f} ms of the upstream build on every line.\n\n")
            out.write("\n".join(["| Shell | Timed | Line | upstream − floor | package − floor "
                                  "| package − upstream, paired (95 % interval) | rounds | Result |",
                                  "| --- | --- | --- | --- | --- | --- | --- | --- |"] + package) + "\n")
        flagged = [r[0] for r in report.rows if r[7] in ("MISS", "NOISY")]
        if flagged:
            out.write("\n## Missed and noisy targets\n")
            # A row's own note, else the note its family shares (tab-<shell>, fetch, ...), once.
            notes = {}
            for ident in flagged:
                parts = ident.split("-")
                names = [ident] + ([f"tab-{parts[2]}"] if parts[0] == "tab" else [parts[0]])
                found = next((n for n in names if os.path.exists(os.path.join(notes_dir, n + ".md"))), ident)
                notes.setdefault(found, []).append(ident)
            for name, idents in notes.items():
                out.write(f"\n### {', '.join(idents)}\n\n")
                path = os.path.join(notes_dir, name + ".md")
                if os.path.exists(path):
                    with open(path) as note:
                        out.write(note.read().strip() + "\n")
                else:
                    out.write("Not analysed yet.\n")


if __name__ == "__main__":
    main()
