#!/usr/bin/env python3
"""Writes a large ELinks cookie file for the cookie search benchmark.

usage: make_cookies.py PATH SIZE TOKEN

SIZE is a number of bytes, or "Nc" for a file of N cookies.

The lines look like the ones ELinks saves: name, value, server, path, domain,
expiry, secure flag and one more flag, separated by tabs. Many sites set a
cookie named "session" or "sessionid", so lines that start like the wanted one
but name another host are mixed in. Exactly one line is the Advent of Code
session cookie, carrying TOKEN; it sits about 64 KiB before the end of the
file, so a search has to read nearly all of it. The file is built from one
block of distinct lines written over and over, which keeps this fast.
"""

import random
import sys

HOSTS = [
    "www.google.com", "accounts.google.com", "github.com", "gitlab.com", "news.ycombinator.com",
    "www.reddit.com", "old.reddit.com", "stackoverflow.com", "en.wikipedia.org", "www.bbc.co.uk",
    "lwn.net", "www.debian.org", "bugs.debian.org", "salsa.debian.org", "www.youtube.com",
    "www.amazon.com", "www.ebay.de", "discord.com", "twitter.com", "www.linkedin.com",
    "mail.example.org", "intranet.corp.example", "forum.example.net", "shop.example.com",
    "adventofcode.com.evil.example", "old.adventofcode.com",
]
NAMES = [
    "_ga", "_gid", "_gat", "NID", "SID", "HSID", "APISID", "CONSENT", "PHPSESSID", "JSESSIONID",
    "csrftoken", "XSRF-TOKEN", "__cf_bm", "cf_clearance", "_octo", "logged_in", "user_session",
    "sessionid", "session_id", "session", "lang", "theme", "tz", "prefs",
]
ALPHABET = "0123456789abcdefABCDEF-_"


def cookie_line(rng: random.Random) -> str:
    name = rng.choice(NAMES)
    host = rng.choice(HOSTS)
    value = "".join(rng.choice(ALPHABET) for _ in range(rng.randint(8, 128)))
    path = rng.choice(["/", "/", "/", "/app", "/forum/", "/~user/"])
    domain = host if rng.random() < 0.7 else "." + host.split(".", 1)[-1]
    expiry = rng.randint(1_700_000_000, 1_900_000_000)
    return f"{name}\t{value}\t{host}\t{path}\t{domain}\t{expiry}\t{rng.randint(0, 1)}\t0\n"


def main() -> None:
    path, size, token = sys.argv[1], sys.argv[2], sys.argv[3]
    rng = random.Random(2024)
    match = f"session\t{token}\tadventofcode.com\t/\tadventofcode.com\t1860883200\t0\t0\n".encode()
    if size.endswith("c"):
        # A user's file: the session cookie among the others, near the end.
        lines = [cookie_line(rng).encode() for _ in range(int(size[:-1]) - 1)]
        lines.insert(len(lines) - 3 if len(lines) > 3 else 0, match)
        with open(path, "wb") as out:
            out.write(b"".join(lines))
        return
    size = int(size)
    lines = []
    block_size = 0
    while block_size < 1 << 20:
        line = cookie_line(rng)
        lines.append(line)
        block_size += len(line)
    block = "".join(lines).encode()
    tail = block[: 64 << 10]
    tail = tail[: tail.rindex(b"\n") + 1]
    body = size - len(match) - len(tail)
    with open(path, "wb") as out:
        written = 0
        while written + len(block) <= body:
            out.write(block)
            written += len(block)
        # Whole lines only, then the match, then about 64 KiB more lines.
        rest = block[: body - written]
        rest = rest[: rest.rindex(b"\n") + 1] if b"\n" in rest else b""
        out.write(rest)
        out.write(match)
        out.write(tail)


if __name__ == "__main__":
    main()
