"""Drives an interactive shell on a pseudo-terminal, as a user at a terminal would.

    python3 pty_session.py STEPS_FILE -- ARGV...

STEPS_FILE holds one step per line:
    send TEXT     types TEXT; Python string escapes are decoded (\\t is Tab, \\r Enter)
    expect REGEX  waits until the output since the last send matches REGEX
                  (multi-line; escape sequences and carriage returns removed first)
Exits 0 when every expectation was met, else 1 with the output seen so far.
Not a test of its own: debian/tests/installed uses it. The terminal itself is
tests/support/pty_driver.py, which the shell tests use too.
"""

import codecs
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pty_driver import Terminal, visible  # noqa: E402


def main():
    steps_file, argv = sys.argv[1], sys.argv[sys.argv.index("--") + 1:]
    with open(steps_file, encoding="utf-8") as f:
        steps = [line.rstrip("\n").split(" ", 1) for line in f if line.strip()]

    # Wide enough that no description is cut.
    term = Terminal(argv, rows=50, cols=200)
    failed = None
    for kind, arg in steps:
        if kind == "send":
            term.send(codecs.decode(arg, "unicode_escape"))
        elif kind == "expect":
            if not term.expect(arg):
                failed = arg
                break
        else:
            raise SystemExit("unknown step: " + kind)
    term.close()
    if failed:
        print("expected /%s/ in the shell's output; it printed:" % failed)
        print(visible(term.seen))
        sys.exit(1)


main()
