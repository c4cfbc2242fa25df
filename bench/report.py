#!/usr/bin/env python3
"""Turns the measurements of one bench/run into the results table.

usage: report.py RESULTS_DIR NOTES_DIR OUT_MD

RESULTS_DIR holds what bench/run measured: startup.N.json (one per round),
cookie.json and capture.json from hyperfine --export-json, and facts.txt with key=value lines
(instruction counts, peak RSS in KiB, file sizes, machine facts). The table is
printed to standard output and, with the machine facts and the notes of every
missed target (NOTES_DIR/<row id>.md), written to OUT_MD.
"""

import json
import os
import statistics
import sys

STARTUP_LIMIT = 1.3
INSTRUCTION_LIMIT = 400_000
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
                 f"< +{INSTRUCTION_LIMIT:,}", diff < INSTRUCTION_LIMIT))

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
    rss = int(facts["capture_rss_kib"])
    limit = size // 1024 + CAPTURE_SLACK_KIB
    rows.append(("capture-rss", "capture: `yulegrab getinput --force`, peak RSS", mib(rss),
                 f"output {mib(size / 1024)}", f"output + {mib(rss - size / 1024)}",
                 f"≤ output + {mib(CAPTURE_SLACK_KIB)}", rss <= limit))

    table = ["| Measure | yulegrab | Floor, same run | Ratio | Target | Result |",
             "| --- | --- | --- | --- | --- | --- |"]
    for _, measure, mine, base, ratio, target, passed in rows:
        table.append(cells(measure, mine, base, ratio, target, "PASS" if passed else "MISS"))

    # What a capture cannot avoid: the same bytes through the same pipe into memory.
    refs = ["| Capture variant (same run, same directory) | Mean wall time | Throughput | cat ÷ variant |",
            "| --- | --- | --- | --- |"]
    cat = capture["cat FILE > OUT"]
    for name, r in capture.items():
        refs.append(cells(f"`{name}`", spread(r), rate(size, r["mean"]),
                          f"{cat['mean'] / r['mean']:.2f}×"))

    print("\n".join(table))
    print()
    print("\n".join(refs))

    missed = [ident for ident, *_, passed in rows if not passed]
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
        out.write(f"- Runs: {facts['runs']}\n\n")
        out.write("\n".join(table) + "\n\n")
        out.write("Reference points for the capture row, all measured in the same invocation of "
                  "hyperfine (`capture_floor` is bench/capture_floor.cpp, the least a capture can do: "
                  "pipe into one growing mapping, then one write):\n\n")
        out.write("\n".join(refs) + "\n")
        if missed:
            out.write("\n## Missed targets\n")
            for ident in missed:
                path = os.path.join(notes_dir, ident + ".md")
                out.write(f"\n### {ident}\n\n")
                if os.path.exists(path):
                    with open(path) as note:
                        out.write(note.read().strip() + "\n")
                else:
                    out.write("Not analysed yet.\n")
    sys.exit(0)


if __name__ == "__main__":
    main()
