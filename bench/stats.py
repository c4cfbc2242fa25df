"""The bench's statistics: a 95 % confidence interval of a median, the verdict it gives,
and the rule that decides when a group of rows has had rounds enough."""

import math
import statistics
import time

# The 97.5 % point of the standard normal distribution.
Z = 1.959964


def median_interval(values):
    """A 95 % confidence interval of the median of the values, from their order statistics.

    It assumes nothing about the distribution: the ranks j and k (from 1) are
    floor((n - Z sqrt n) / 2) and ceil(1 + (n + Z sqrt n) / 2), clamped to the sample.
    """
    x = sorted(values)
    n = len(x)
    spread = Z * math.sqrt(n)
    j = max(1, math.floor((n - spread) / 2))
    k = min(n, math.ceil(1 + (n + spread) / 2))
    return x[j - 1], x[k - 1]


def width(values):
    lo, hi = median_interval(values)
    return hi - lo


def verdict(values, limit):
    """PASS when the whole interval is at or below the limit, MISS when it is above it."""
    lo, hi = median_interval(values)
    if hi <= limit:
        return "PASS"
    if lo > limit:
        return "MISS"
    return "NOISY"


def median(values):
    return statistics.median(values)


class Rounds:
    """Decides when a group of rows that share their rounds may stop.

    A group runs at least `least` rounds, then stops once the interval of every row is
    narrower than that row's width, or when its time is up: `cap` seconds for each row.
    """

    def __init__(self, rows, cap, least):
        self.rows = rows  # {row: width}
        self.deadline = time.monotonic() + cap * len(rows)
        self.least = least
        self.capped = False

    def done(self, figures):
        """figures: {row: [per-round figure]} so far."""
        if time.monotonic() >= self.deadline:
            self.capped = True
            return True
        if min(len(figures.get(row, [])) for row in self.rows) < self.least:
            return False
        return all(width(figures[row]) < w for row, w in self.rows.items())
