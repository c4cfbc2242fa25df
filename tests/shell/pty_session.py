"""Drives an interactive shell on a pseudo-terminal, as a user at a terminal would.

    python3 pty_session.py STEPS_FILE -- ARGV...

STEPS_FILE holds one step per line:
    send TEXT     types TEXT; Python string escapes are decoded (\\t is Tab, \\r Enter)
    expect REGEX  waits until the output since the last send matches REGEX
                  (multi-line; escape sequences and carriage returns removed first)
Exits 0 when every expectation was met, else 1 with the output seen so far.
Not a test of its own: debian/tests/installed uses it.
"""

import codecs
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

TIMEOUT = 20.0
ESCAPES = re.compile(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>78]|\r|\x07")


def main():
    steps_file, argv = sys.argv[1], sys.argv[sys.argv.index("--") + 1:]
    with open(steps_file, encoding="utf-8") as f:
        steps = [line.rstrip("\n").split(" ", 1) for line in f if line.strip()]

    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(argv[0], argv)
    # Wide enough that no description is cut.
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
    os.kill(pid, signal.SIGWINCH)

    seen = ""     # everything, for the report
    recent = ""   # since the last send

    def read_some(wait):
        nonlocal seen, recent
        ready, _, _ = select.select([fd], [], [], wait)
        if not ready:
            return True
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the shell has gone
            return False
        if not chunk:
            return False
        text = chunk.decode("utf-8", "replace")
        seen += text
        recent += text
        return True

    failed = None
    for kind, arg in steps:
        if kind == "send":
            recent = ""
            os.write(fd, codecs.decode(arg, "unicode_escape").encode("utf-8"))
        elif kind == "expect":
            pattern = re.compile(arg, re.MULTILINE)
            deadline = time.monotonic() + TIMEOUT
            while not pattern.search(ESCAPES.sub("", recent)):
                if time.monotonic() > deadline or not read_some(0.1):
                    failed = arg
                    break
            if failed:
                break
        else:
            raise SystemExit("unknown step: " + kind)

    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    if failed:
        print("expected /%s/ in the shell's output; it printed:" % failed)
        print(ESCAPES.sub("", seen))
        sys.exit(1)


main()
