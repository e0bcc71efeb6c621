#!/usr/bin/env python3
"""The exact one-sided binomial tail P(X >= k) for X ~ Binomial(n, 1/2), in fractions.

The walk-forward test judges its hit rate on origins h days apart by this tail. The values here
are sums of C(n, j) / 2^n computed exactly with integers, then rounded once to a double; the C++
test compares the program's value with them.

Run: python3 tests/data/walkforward/binomial_tail.py --write   (rewrites binomial_tail.inc)
     python3 tests/data/walkforward/binomial_tail.py           (exit status 0 when the file holds
                                                               these values)
"""

import math
import os
import sys
from fractions import Fraction

CASES = [(0, 0), (0, 10), (1, 1), (5, 10), (6, 10), (8, 10), (10, 10), (11, 10), (9, 16),
         (13, 16), (16, 16), (14, 25), (18, 25), (60, 100), (75, 100), (51, 101), (120, 200),
         (300, 500), (1100, 2000), (1000, 2000), (1500, 2000)]


def tail(k, n):
    if k <= 0:
        return Fraction(1)
    if k > n:
        return Fraction(0)
    return Fraction(sum(math.comb(n, j) for j in range(k, n + 1)), 2 ** n)


def lines():
    return ["{%d, %d, %r}," % (k, n, float(tail(k, n))) for k, n in CASES]


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "binomial_tail.inc")
    text = "// Written by binomial_tail.py: hits, trials, P(X >= hits).\n" + "\n".join(lines()) + "\n"
    if "--write" in sys.argv:
        with open(path, "w") as out:
            out.write(text)
        return 0
    with open(path) as held:
        return 0 if held.read() == text else 1


if __name__ == "__main__":
    sys.exit(main())
