#!/usr/bin/env python3
"""Turns the measurements of one bench/run into the results tables.

usage: report.py RESULTS_DIR NOTES_DIR OUT_MD

RESULTS_DIR holds what bench/run measured: process.tsv, capture.tsv, cookie.tsv and
fetch.tsv from bench/spawn (round, name, nanoseconds, peak RSS in KiB), tab-loop.json
and tab-pty.json from tab.py (per shell, the milliseconds of every line in every
round), and facts.txt with key=value lines. Every row is paired: its figure in a round
is the ratio (or difference) of its command to the floor of the same round, and the
row reports the median over rounds, their min and max, and the number of rounds.

Verdict: PASS when the median meets the target; MISS when even the best quarter of the
rounds misses it (the first quartile, lower being better); otherwise NOISY. The tables
are printed and, with the machine facts and the notes of every missed or noisy row
(NOTES_DIR/<row id>.md, else the note of its family), written to OUT_MD.
"""

import json
import os
import statistics
import sys

STARTUP_LIMIT = 1.3
INSTRUCTION_LIMIT = 200_000
TAB_SLACK_MS = 1.0
FETCH_LIMIT = 1.05
CAPTURE_LIMIT = 1.1
# Against a fake ELinks that answers in a millisecond, a ratio would leave less than
# yulegrab's own start-up; what it adds around ELinks is held to an absolute allowance.
FAKE_FETCH_SLACK_MS = 1.5
CAPTURE_SLACK_KIB = 32 * 1024
COOKIE_BIG_MS = 100.0
COOKIE_BIG_SLACK_KIB = 16 * 1024

LINES = [("root", "yulegrab "), ("get", "yulegrab get"), ("flags", "yulegrab getinput -"),
         ("year", "yulegrab getinput --year "), ("help", "yulegrab help c")]


def spawned(results, name):
    """{command: [(ns, rss) per round]} of a bench/spawn output, rounds in order."""
    rows = {}
    with open(os.path.join(results, name)) as f:
        for line in f:
            rnd, command, ns, rss = line.rstrip("\n").split("\t")
            rows.setdefault(command, {})[int(rnd)] = (int(ns), int(rss))
    return {c: [r[k] for k in sorted(r)] for c, r in rows.items()}


def quartile(values):
    return statistics.quantiles(values, n=4, method="inclusive")[0] if len(values) > 1 else values[0]


def verdict(values, limit):
    """PASS, MISS or NOISY for per-round figures where lower is better."""
    if statistics.median(values) <= limit:
        return "PASS"
    return "MISS" if quartile(values) > limit else "NOISY"


def summary(values, fmt):
    return (f"{fmt(statistics.median(values))} ({fmt(min(values))} to {fmt(max(values))}, "
            f"{len(values)} rounds)")


def ms(ns):
    return f"{ns / 1e6:.3f} ms"


def cells(*texts):
    # A bar ends a table cell even inside backticks.
    return "| " + " | ".join(t.replace("|", "\\|") for t in texts) + " |"


class Report:
    def __init__(self):
        self.rows = []  # (id, measure, yulegrab, floor, figure, target, verdict, values, limit)

    def add(self, ident, measure, mine, floor, values, fmt, limit, target):
        self.rows.append((ident, measure, mine, floor, summary(values, fmt), target,
                          verdict(values, limit), values, limit, fmt))

    def single(self, ident, measure, mine, floor, figure, target, passed):
        self.rows.append((ident, measure, mine, floor, figure, target,
                          "PASS" if passed else "MISS", None, None, None))

    def skipped(self, ident, measure, why, target):
        self.rows.append((ident, measure, "not measured", why, "—", target, "SKIPPED", None, None, None))


def ratio(x):
    return f"{x:.3f}×"


def paired_ratio(runs, mine, floor):
    return [a[0] / b[0] for a, b in zip(runs[mine], runs[floor], strict=True)]


def process_rows(report, results, facts):
    runs = spawned(results, "process.tsv")
    true = [ns for ns, _ in runs["true"]]
    floor = f"{ms(statistics.median(true))} (`/bin/true`)"
    for ident, command, name in [("startup-today", "today", "today"),
                                 ("startup-complete", "complete-root", "__complete ''"),
                                 ("startup-complete-flags", "complete-flags", "__complete getinput -"),
                                 ("startup-help", "help", "--help")]:
        report.add(ident, f"start-up: `yulegrab {name}`, wall time",
                   ms(statistics.median(ns for ns, _ in runs[command])), floor,
                   paired_ratio(runs, command, "true"), ratio, STARTUP_LIMIT, f"≤ {STARTUP_LIMIT}×")
    today, true_i = int(facts["instructions_today"]), int(facts["instructions_true"])
    report.single("instructions", "start-up: `yulegrab today`, instructions (callgrind)",
                  f"{today:,}", f"{true_i:,} (`/bin/true`)", f"+{today - true_i:,}",
                  f"≤ +{INSTRUCTION_LIMIT:,}", today - true_i <= INSTRUCTION_LIMIT)
    report.add("cookie-small",
               f"cookie search: `yulegrab session`, 100 cookies ({int(facts['cookie_small_bytes']):,} bytes), wall time",
               ms(statistics.median(ns for ns, _ in runs["session"])), floor,
               paired_ratio(runs, "session", "true"), ratio, STARTUP_LIMIT, f"≤ {STARTUP_LIMIT}×")
    report.add("fetch-fake",
               f"fetch with a fake ELinks: `yulegrab getinput -f`, {int(facts['fake_body_bytes']):,} bytes, wall time",
               ms(statistics.median(ns for ns, _ in runs["fake-fetch"])),
               f"{ms(statistics.median(ns for ns, _ in runs['fake-elinks']))} (the fake `> F && sync F`)",
               [(a[0] - b[0]) / 1e6 for a, b in zip(runs["fake-fetch"], runs["fake-elinks"], strict=True)],
               diff_ms, FAKE_FETCH_SLACK_MS, f"≤ floor + {FAKE_FETCH_SLACK_MS:.1f} ms")


def large_rows(report, results, facts):
    runs = spawned(results, "capture.tsv")
    size = int(facts["capture_bytes"])
    mib = size / (1 << 20)
    mine = [ns for ns, _ in runs["capture"]]
    floor = [ns for ns, _ in runs["capture-floor"]]
    report.add("capture", f"capture: `yulegrab getinput --force`, {mib:.0f} MiB, wall time",
               ms(statistics.median(mine)), f"{ms(statistics.median(floor))} (`capture_floor --sync`)",
               paired_ratio(runs, "capture", "capture-floor"), ratio, CAPTURE_LIMIT, f"≤ {CAPTURE_LIMIT}×")
    rss = max(r for _, r in runs["capture"])
    floor_rss = max(r for _, r in runs["capture-floor"])
    report.single("capture-rss", f"capture: `yulegrab getinput --force`, {mib:.0f} MiB, peak RSS (largest round)",
                  f"{rss / 1024:.1f} MiB ({rss / (size / 1024):.2f}× the output)",
                  f"output {mib:.1f} MiB; `capture_floor` {floor_rss / 1024:.1f} MiB",
                  f"output + {(rss - size / 1024) / 1024:.1f} MiB",
                  f"≤ output + {CAPTURE_SLACK_KIB // 1024} MiB", rss <= size / 1024 + CAPTURE_SLACK_KIB)

    runs = spawned(results, "cookie.tsv")
    size = int(facts["cookie_big_bytes"])
    mib = size / (1 << 20)
    took = [ns / 1e6 for ns, _ in runs["cookie-big"]]
    report.add("cookie-big", f"cookie search: `yulegrab session`, {mib:.0f} MiB cookie file, wall time",
               f"{statistics.median(took):.1f} ms ({mib / statistics.median(took) * 1000:,.0f} MiB/s)",
               "— (a bound)", took, lambda x: f"{x:.1f} ms", COOKIE_BIG_MS, f"≤ {COOKIE_BIG_MS:.0f} ms")
    rss = max(r for _, r in runs["cookie-big"])
    report.single("cookie-big-rss", f"cookie search: `yulegrab session`, {mib:.0f} MiB cookie file, peak RSS (largest round)",
                  f"{rss / 1024:.1f} MiB ({rss / (size / 1024):.2f}× the file)", "— (a bound)",
                  f"file + {(rss - size / 1024) / 1024:.1f} MiB",
                  f"≤ file + {COOKIE_BIG_SLACK_KIB // 1024} MiB", rss <= size / 1024 + COOKIE_BIG_SLACK_KIB)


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
                   ms(statistics.median(ns for ns, _ in runs[ident])),
                   f"{ms(statistics.median(ns for ns, _ in runs[floor]))} (`elinks {option} URL > F && sync F`)",
                   paired_ratio(runs, ident, floor), ratio, FETCH_LIMIT, f"≤ {FETCH_LIMIT}×")


def diff_ms(x):
    return f"{x:+.2f} ms"


def tab_rows(report, results, facts):
    detail = []
    for mode, name in [("loop", "shell's own loop"), ("pty", "pseudo-terminal")]:
        with open(os.path.join(results, f"tab-{mode}.json")) as f:
            shells = json.load(f)
        for shell, data in shells.items():
            rounds = data["rounds"]
            if data.get("discarded"):
                facts[f"discarded_{mode}_{shell}"] = ", ".join(f"{n} ({why})" for why, n in data["discarded"].items())

            def med(line):
                values = [r[line] for r in rounds if line in r]
                return statistics.median(values) if values else None

            for key, line in LINES:
                paired = [r[line] - r["floor "] for r in rounds if line in r and "floor " in r]
                described = "described " + line[len("yulegrab "):]
                target = f"≤ floor + {TAB_SLACK_MS:.1f} ms"
                values = paired
                if shell == "zsh" and med(described) is not None:
                    # The allowance grows by what _describe costs for the same entries,
                    # in the same round: yulegrab's line against the floor plus _describe.
                    values = [r[line] - r[described] for r in rounds if line in r and described in r]
                    cost = statistics.median(r[described] - r["floor "] for r in rounds
                                             if described in r and "floor " in r)
                    target += f" + `_describe` ({cost:+.2f} ms)"
                report.add(f"tab-{mode}-{shell}-{key}", f"Tab, {shell}, {name}: `{line}<Tab>`",
                           f"{med(line):.2f} ms", f"{med('floor '):.2f} ms (floor)", values, diff_ms,
                           TAB_SLACK_MS, target)
                cd = med("cd ")
                detail.append(cells(shell, name, f"`{line}<Tab>`", f"{med(line):.2f} ms", f"{med('floor '):.2f} ms",
                                    f"{cd:.2f} ms" if cd is not None else "—",
                                    f"{med(described):.2f} ms" if shell == "zsh" and med(described) else "—",
                                    diff_ms(statistics.median(paired)), str(len(paired))))
    return detail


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
    large_rows(report, results, facts)
    detail = tab_rows(report, results, facts)
    if "pwsh_skipped" in facts:
        for key, line in LINES:
            report.skipped(f"tab-loop-pwsh-{key}", f"Tab, pwsh, shell's own loop: `{line}<Tab>`",
                           facts["pwsh_skipped"], f"≤ floor + {TAB_SLACK_MS:.1f} ms")

    table = ["| Measure | yulegrab, median | Floor, median, same rounds | Per-round figure: median (min to max, rounds) | Target | Result |",
             "| --- | --- | --- | --- | --- | --- |"]
    settle = []
    for ident, measure, mine, base, figure, target, result, values, limit, fmt in report.rows:
        table.append(cells(measure, mine, base, figure, target, result))
        if result == "NOISY":
            settle.append(f"- `{ident}`: median {fmt(statistics.median(values))} against {fmt(limit)}, "
                          f"best quarter from {fmt(quartile(values))}: the rounds straddle the target. "
                          f"More rounds on a quiet machine (here {len(values)}) would settle it.")

    tabs = ["| Shell | Timed | Line | yulegrab | floor | `cd ` | floor + `_describe` | yulegrab - floor, paired | rounds |",
            "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"] + detail

    print("\n".join(table))
    print()
    print("\n".join(tabs))
    if settle:
        print()
        print("\n".join(settle))

    counts = {v: sum(1 for r in report.rows if r[6] == v) for v in ("PASS", "NOISY", "MISS", "SKIPPED")}
    with open(out_md, "w") as out:
        out.write("# Benchmark results\n\n")
        out.write("Generated by `bench/run`. **Method.** Every row is interleaved and paired: a round runs "
                  "each command of the row, and its floor, once, in an order that rotates from round to round. "
                  "The row's figure in a round is its command's ratio to the floor of that round (or, for Tab, "
                  "the difference); the row reports the median over rounds, their min and max and the number of "
                  "rounds. Processes are started by `bench/spawn` (posix_spawn, wall time from the start to the "
                  "end of the wait, peak RSS from wait4); Tab is timed by `bench/tab.py`, in each shell's own loop "
                  "(one completion of every line per round) and on a pseudo-terminal (from just before the Tab "
                  "key is written to the last byte drawn before the shell goes quiet for 30 ms, once every "
                  "candidate is on the screen). **Verdict:** PASS when the median meets the target; MISS when "
                  "even the best quarter of the rounds misses it; NOISY otherwise.\n\n")
        out.write(f"- Date: {facts['date']}\n")
        out.write(f"- Machine: {facts['nproc']} cores (`nproc`), run on CPUs {facts['cpus']}, {facts['cpu']}, "
                  f"Linux {facts['kernel']}, {facts['fs']} file system under bench/work\n")
        out.write(f"- Binary: {facts['binary']} ({facts['commit']}), {int(facts['binary_bytes']):,} bytes\n")
        out.write(f"- Tools: {facts['tools']}\n")
        out.write(f"- Rounds: {facts['rounds']}\n")
        if "fetch_skipped" not in facts:
            out.write(f"- Real fetch: ELinks {facts['fetch_elinks']}, input {int(facts['fetch_input_bytes']):,} bytes, "
                      f"problem {int(facts['fetch_problem_bytes']):,} bytes\n")
        out.write(f"- Shells: {facts['shells']}; {facts.get('pwsh', facts.get('pwsh_skipped', ''))}\n")
        discards = [f"{k[len('discarded_'):].replace('_', ' ')}: {v}" for k, v in facts.items() if k.startswith("discarded_")]
        out.write(f"- Presses discarded on the pseudo-terminal: {'; '.join(discards) if discards else 'none'}\n")
        out.write(f"- Load average: {facts['load']}\n")
        out.write(f"- Duration: {facts['wall']}\n")
        out.write(f"- Verdicts: {counts['PASS']} PASS, {counts['NOISY']} NOISY, {counts['MISS']} MISS"
                  f"{', %d SKIPPED' % counts['SKIPPED'] if counts['SKIPPED'] else ''}\n\n")
        out.write("\n".join(table) + "\n\n")
        if settle:
            out.write("NOISY rows:\n\n" + "\n".join(settle) + "\n\n")
        out.write("Tab in detail, medians over the rounds: the floor is a completion that runs `/bin/true` "
                  "once and offers one fixed candidate; `cd ` completes in a directory of three "
                  "subdirectories; in zsh, `described ...` is the floor plus `_describe` of the entries that "
                  "yulegrab's line shows. In bash's loop an empty answer is followed by `compgen -f`, the "
                  "file names that readline then lists itself.\n\n")
        out.write("\n".join(tabs) + "\n")
        flagged = [r[0] for r in report.rows if r[6] in ("MISS", "NOISY")]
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
