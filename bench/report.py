#!/usr/bin/env python3
"""Turns the measurements of one bench/run into the results table.

usage: report.py RESULTS_DIR NOTES_DIR OUT_MD

RESULTS_DIR holds what bench/run measured: startup.N.json (one per round),
cookie.json and capture.json from hyperfine --export-json, tab-loop.json and tab-pty.json
from tab.py (milliseconds per round or per press), and facts.txt with key=value lines
(instruction counts, peak RSS in KiB, file sizes, machine facts). The table is
printed to standard output and, with the machine facts and the notes of every
missed target (NOTES_DIR/<row id>.md), written to OUT_MD.
"""

import json
import os
import statistics
import sys

STARTUP_LIMIT = 1.3
INSTRUCTION_LIMIT = 200_000
TAB_SLACK_MS = 1.0
FETCH_LIMIT = 1.05
COOKIE_RATIO = 0.5
COOKIE_RSS_KIB = 16 * 1024
CAPTURE_RATIO = 0.5
CAPTURE_SLACK_KIB = 32 * 1024


def load(results, name):
    with open(os.path.join(results, name)) as f:
        return {r["command"]: r for r in json.load(f)["results"]}


def load_rounds(results, prefix):
    """The rounds prefix.N.json, each a dict from command to its hyperfine result."""
    return [load(results, name) for name in sorted(os.listdir(results))
            if name.startswith(prefix + ".") and name.endswith(".json")]


def pooled(rounds, command):
    """Mean and standard deviation of the command's runs over all rounds."""
    times = [t for r in rounds for t in r[command]["times"]]
    return {"mean": statistics.fmean(times), "stddev": statistics.stdev(times)}


def ms(seconds):
    return f"{seconds * 1000:.3f} ms"


def rate(size, seconds):
    return f"{size / seconds / (1 << 20):,.0f} MiB/s"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def spread(r):
    return f"{ms(r['mean'])} ± {r['stddev'] * 1000:.3f}"


def cells(*texts):
    # A bar ends a table cell even inside backticks.
    return "| " + " | ".join(t.replace("|", "\\|") for t in texts) + " |"


def throughput_row(key, label, size, ours, floor, floor_name, target):
    """A table row comparing the throughput of ours with that of the floor command."""
    ratio = floor["mean"] / ours["mean"]
    return (key, label, f"{rate(size, ours['mean'])} ({spread(ours)})",
            f"{rate(size, floor['mean'])} (`{floor_name}`, {spread(floor)})",
            f"{ratio:.2f}×", f"≥ {target}×", ratio >= target)


def tab_rows(results):
    """Target rows and detail lines for Tab: yulegrab's lines against the floor, same shell, same run."""
    rows, detail = [], []
    for mode, name, unit in [("loop", "shell's own loop", "round"), ("pty", "pseudo-terminal", "press")]:
        path = os.path.join(results, f"tab-{mode}.json")
        with open(path) as f:
            shells = json.load(f)
        for shell, lines in shells.items():
            stat = {line: (statistics.median(t), min(t), max(t), len(t)) for line, t in lines.items()}
            floor, cd = stat["floor "], stat["cd "]

            def fmt(s):
                return f"{s[0]:.2f} ms ({s[1]:.2f}-{s[2]:.2f})"
            for line in ("yulegrab getinput -", "yulegrab "):
                mine = stat[line]
                diff = mine[0] - floor[0]
                rows.append((f"tab-{mode}-{shell}-{'flags' if line.endswith('-') else 'root'}",
                             f"Tab, {shell}, {name}: `{line}<Tab>`, median ({unit} min-max)",
                             fmt(mine), f"{fmt(floor)} (floor)", f"{diff:+.2f} ms",
                             f"≤ floor + {TAB_SLACK_MS:.1f} ms", diff <= TAB_SLACK_MS))
                detail.append(cells(shell, name, f"`{line}<Tab>`", fmt(mine), fmt(floor), fmt(cd),
                                    f"{diff:+.2f} ms", f"{mine[0] - cd[0]:+.2f} ms", str(mine[3])))
    return rows, detail


def main():
    results, notes_dir, out_md = sys.argv[1:4]
    facts = {}
    with open(os.path.join(results, "facts.txt")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            facts[key] = value

    rows = []  # (id, measure, yulegrab, floor, ratio, target, passed)

    # Each round's ratio is a ratio of means; the median round is reported, so
    # a burst of load from elsewhere on the machine during one round does not
    # decide the row. /bin/true runs first and last in every round.
    rounds = load_rounds(results, "startup")
    floors = [(r["true (first)"]["mean"] + r["true (last)"]["mean"]) / 2 for r in rounds]
    true_all = {"mean": statistics.fmean(floors),
                "stddev": statistics.fmean([pooled(rounds, "true (first)")["stddev"],
                                            pooled(rounds, "true (last)")["stddev"]])}
    floor_text = f"{spread(true_all)} (`/bin/true`)"
    for ident, name in [("startup-today", "today"), ("startup-complete", "__complete ''"),
                        ("startup-complete-flags", "__complete getinput -"),
                        ("startup-help", "--help")]:
        command = "yulegrab " + name
        ratios = sorted(r[command]["mean"] / f for r, f in zip(rounds, floors))
        ratio = statistics.median(ratios)
        rows.append((ident, f"start-up: `yulegrab {name}`, mean wall time",
                     spread(pooled(rounds, command)), floor_text,
                     f"{ratio:.2f}× (rounds {ratios[0]:.2f}-{ratios[-1]:.2f})",
                     f"≤ {STARTUP_LIMIT}×", ratio <= STARTUP_LIMIT))

    today, true = int(facts["instructions_today"]), int(facts["instructions_true"])
    diff = today - true
    rows.append(("instructions", "start-up: `yulegrab today`, instructions (callgrind)",
                 f"{today:,}", f"{true:,} (`/bin/true`)", f"+{diff:,}",
                 f"≤ +{INSTRUCTION_LIMIT:,}", diff <= INSTRUCTION_LIMIT))

    tab, tab_detail = tab_rows(results)
    rows += tab

    if "fetch_skipped" in facts:
        for ident, what in [("fetch-input", "getinput -f"), ("fetch-problem", "getproblem -f")]:
            rows.append((ident, f"real fetch: `yulegrab {what}`, mean wall time", "not measured",
                         facts["fetch_skipped"], "—", f"≤ {FETCH_LIMIT}×", None))
    else:
        rounds = load_rounds(results, "fetch")
        for ident, what, base in [("fetch-input", "getinput -f", "elinks -source URL > file"),
                                  ("fetch-problem", "getproblem -f", "elinks -dump URL > file")]:
            mine = "yulegrab " + what
            # ELinks' own time varies by several ms from run to run: the medians of all
            # the interleaved runs decide, the rounds' ratios show the spread.
            ratios = sorted(r[mine]["median"] / r[base]["median"] for r in rounds)
            ours = statistics.median(t for r in rounds for t in r[mine]["times"])
            theirs = statistics.median(t for r in rounds for t in r[base]["times"])
            ratio = ours / theirs
            rows.append((ident, f"real fetch: `yulegrab {what}`, ELinks against the local HTTPS stand-in, median wall time",
                         f"{ms(ours)} ({spread(pooled(rounds, mine))})",
                         f"{ms(theirs)} (`{base}`, {spread(pooled(rounds, base))})",
                         f"{ratio:.3f}× (rounds {ratios[0]:.3f}-{ratios[-1]:.3f}), "
                         f"{(ours - theirs) * 1000:+.1f} ms",
                         f"≤ {FETCH_LIMIT}×", ratio <= FETCH_LIMIT))

    cookie = load(results, "cookie.json")
    size = int(facts["cookie_bytes"])
    rows.append(throughput_row(
        "cookie-throughput",
        f"cookie search: `yulegrab session`, {size / (1 << 20):.0f} MiB file, throughput",
        size, cookie["yulegrab session"], cookie["grep -c '^session'"], "grep -c '^session'",
        COOKIE_RATIO))
    rss = int(facts["cookie_rss_kib"])
    rows.append(("cookie-rss", "cookie search: `yulegrab session`, peak RSS", mib(rss), "—", "—",
                 f"< {mib(COOKIE_RSS_KIB)}", rss < COOKIE_RSS_KIB))

    capture = load(results, "capture.json")
    size = int(facts["capture_bytes"])
    rows.append(throughput_row(
        "capture-throughput",
        f"capture: `yulegrab getinput --force`, {size / (1 << 20):.0f} MiB, throughput",
        size, capture["yulegrab getinput"], capture["cat FILE > OUT"], "cat FILE > OUT",
        CAPTURE_RATIO))
    rows.append(throughput_row(
        "capture-throughput-sync",
        f"capture: `yulegrab getinput --force`, {size / (1 << 20):.0f} MiB, throughput against a write that survives a crash",
        size, capture["yulegrab getinput"], capture["cat FILE > OUT && sync OUT"],
        "cat FILE > OUT && sync OUT", CAPTURE_RATIO))
    rss = int(facts["capture_rss_kib"])
    limit = size // 1024 + CAPTURE_SLACK_KIB
    rows.append(("capture-rss", "capture: `yulegrab getinput --force`, peak RSS", mib(rss),
                 f"output {mib(size / 1024)}", f"output + {mib(rss - size / 1024)}",
                 f"≤ output + {mib(CAPTURE_SLACK_KIB)}", rss <= limit))

    table = ["| Measure | yulegrab | Floor, same run | Ratio | Target | Result |",
             "| --- | --- | --- | --- | --- | --- |"]
    for _, measure, mine, base, ratio, target, passed in rows:
        result = "SKIPPED" if passed is None else "PASS" if passed else "MISS"
        table.append(cells(measure, mine, base, ratio, target, result))

    # What a capture cannot avoid: the same bytes through the same pipe into memory.
    refs = ["| Capture variant (same run, same directory) | Mean wall time | Throughput | cat ÷ variant |",
            "| --- | --- | --- | --- |"]
    cat = capture["cat FILE > OUT"]
    for name, r in capture.items():
        refs.append(cells(f"`{name}`", spread(r), rate(size, r["mean"]),
                          f"{cat['mean'] / r['mean']:.2f}×"))

    tabs = ["| Shell | Timed | Line | yulegrab, median (min-max) | floor | `cd ` | yulegrab - floor | yulegrab - `cd ` | samples |",
            "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"] + tab_detail

    print("\n".join(table))
    print()
    print("\n".join(tabs))
    print()
    print("\n".join(refs))

    missed = [ident for ident, *_, passed in rows if passed is False]
    with open(out_md, "w") as out:
        out.write("# Benchmark results\n\n")
        out.write("Generated by `bench/run`; every figure below was measured in one run, side by side "
                  "with its floor.\n\n")
        out.write(f"- Date: {facts['date']}\n")
        out.write(f"- Machine: {facts['nproc']} cores (`nproc`), {facts['cpu']}, "
                  f"Linux {facts['kernel']}, {facts['fs']} file system under bench/work\n")
        out.write(f"- Binary: {facts['binary']} ({facts['commit']}), "
                  f"{int(facts['binary_bytes']):,} bytes\n")
        out.write(f"- Tools: {facts['tools']}\n")
        out.write(f"- Runs: {facts['runs']}\n")
        out.write(f"- Tab: {facts['tab']}\n")
        if "fetch_runs" in facts and "fetch_skipped" not in facts:
            out.write(f"- Real fetch: {facts['fetch_runs']}; ELinks {facts['fetch_elinks']}, "
                      f"input {int(facts['fetch_input_bytes']):,} bytes, problem "
                      f"{int(facts['fetch_problem_bytes']):,} bytes\n")
        out.write(f"- Shells: {facts['shells']}\n")
        out.write(f"- Load average: {facts['load']}\n\n")
        out.write("\n".join(table) + "\n\n")
        out.write("Tab in detail, all in one run: the floor is a completion function that runs "
                  "`/bin/true` once in a command substitution and offers one fixed candidate; "
                  "`cd ` completes in a directory of three subdirectories. The loop times a "
                  "round of calls in the shell itself (per call); the pseudo-terminal times each "
                  "press, from the Tab key to the last byte the shell draws.\n\n")
        out.write("\n".join(tabs) + "\n\n")
        out.write("Reference points for the capture row, all measured in the same invocation of "
                  "hyperfine (`capture_floor` is bench/capture_floor.cpp, the least a capture can do: "
                  "pipe into one growing mapping, then one write):\n\n")
        out.write("\n".join(refs) + "\n")
        if missed:
            out.write("\n## Missed targets\n")
            # A row's own note, else the note its family shares (tab-<shell>, fetch), once.
            notes = {}
            for ident in missed:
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
    sys.exit(0)


if __name__ == "__main__":
    main()
