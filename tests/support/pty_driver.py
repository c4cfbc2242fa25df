"""The tests' one driver of a program on a pseudo-terminal, as a user at a terminal.

    import sys; sys.path.insert(0, "<source>/tests/support")
    from pty_driver import Terminal, visible

    term = Terminal(["bash", "--norc", "-i"], env={"TERM": "xterm"}, cols=80)
    term.send("echo hi\\r")
    term.expect(r"^hi$")                    # in what came since the last send
    line, drawn = term.keys("ls\\t", dump)   # what the shell's line holds after the keys
    term.close()

keys() relies on the shell writing its line to the file dump when it reads ^X^B,
which tells that it has handled every key before: the caller binds ^X^B so.
"""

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

# Escape sequences (CSI, OSC titles, charset and keypad modes), carriage returns and bells.
ESCAPES = re.compile(r"\x1b\][^\x07]*\x07|\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]"
                     r"|\x1b[=>78]|\r|\x07")


def visible(text):
    """text as a terminal shows it, without escape sequences, carriage returns and bells."""
    return ESCAPES.sub("", text)


class Terminal:
    def __init__(self, argv, env=None, cwd=None, rows=24, cols=80):
        """Starts argv (looked up on PATH) on a new pseudo-terminal of rows x cols, with the
        variables of env added to the environment and in the directory cwd."""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # The size is set before the program starts, so it never reads another one.
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            if cwd:
                os.chdir(cwd)
            os.environ.update(env or {})
            try:
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        self.seen = ""    # everything, for a report
        self.recent = ""  # since the last send

    def read_some(self, wait):
        """Reads what is there within wait seconds; False once the program has gone."""
        if not select.select([self.fd], [], [], wait)[0]:
            return True
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        text = chunk.decode("utf-8", "replace")
        self.seen += text
        self.recent += text
        return True

    def send(self, text):
        self.recent = ""
        os.write(self.fd, text.encode("utf-8"))

    def expect(self, pattern, timeout=20.0):
        """Waits until the output since the last send, as shown, matches pattern (a regular
        expression over lines); False when it does not within timeout seconds."""
        regex = re.compile(pattern, re.MULTILINE)
        deadline = time.monotonic() + timeout
        while not regex.search(visible(self.recent)):
            if time.monotonic() > deadline or not self.read_some(0.1):
                return False
        return True

    def keys(self, text, dump, settle=0.0, timeout=30.0):
        """Types text and then ^X^B, and waits until the shell has written its line to dump
        and, with settle, has drawn nothing more for that many seconds. Returns the line and
        what was drawn meanwhile, as shown. Exits with a message when the shell does not
        answer within timeout seconds."""
        if os.path.exists(dump):
            os.remove(dump)
        self.send(text + "\x18\x02")
        deadline = time.monotonic() + timeout
        while True:
            if os.path.exists(dump) and not (settle and select.select([self.fd], [], [], settle)[0]):
                break
            if time.monotonic() > deadline:
                sys.exit("the shell did not answer after %r: %r" % (text, self.recent))
            if not self.read_some(0.05):
                if os.path.exists(dump):
                    break
                sys.exit("the shell ended after %r: %r" % (text, self.recent))
        with open(dump) as f:
            return f.read().rstrip("\n"), visible(self.recent)

    def close(self):
        """Kills the program and reaps it."""
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
