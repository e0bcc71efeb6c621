#!/usr/bin/env python3
"""The cycle scan of every quote file of a folder in numpy, for bench/compare-markets.

    markets_numpy.py FOLDER [MOVING_AVERAGE_LENGTH] [LEADING_OUT]

Does per file what Ondara's scan does (analysis/basScan.h): the closes (fifth field of each
line), their centred moving average whose window shrinks at both ends, less its mean and its
least-squares straight line; for every whole period P from 4 to n // 3 (at most 250) the
least-squares sine a cos(i w) + b sin(i w), w = 2 pi / P, from its two normal equations, the
amplitude sqrt(a^2 + b^2) in percent of the mean close; the peaks (above the period before, not
below the one after); Bartels' test of each peak on its last n // P whole cycles, Bonferroni over
the periods scanned; the three strongest significant peaks. It does not read the records as
strictly as Ondara's reader, nor run the regime check or the walk-forward test that `ondara
markets` also runs: the comparison is of the scan alone against Ondara's whole row.

Prints "seconds S" (the wall time of the scan of all files, imports and start-up excluded) and
writes "file leading-period" lines to LEADING_OUT when given.
"""
import os
import sys
import time

import numpy as np


def closes_of(path):
    closes = []
    with open(path, "r", errors="replace") as text:
        for line in text:
            fields = line.split(",")
            if len(fields) >= 7:
                try:
                    closes.append(float(fields[4]))
                except ValueError:
                    pass
    return np.asarray(closes)


def moving_average(closes, length):
    n = len(closes)
    if length < 2:
        return closes.copy()
    half = length // 2
    i = np.arange(n)
    width = np.minimum(np.minimum(half, i), n - 1 - i)
    sums = np.concatenate(([0.0], np.cumsum(closes)))
    return (sums[i + width + 1] - sums[i - width]) / (2 * width + 1)


def scan(closes, length):
    n = len(closes)
    longest = min(n // 3, 250)
    if longest < 4:
        return []
    average = moving_average(closes, length)
    days = np.arange(1, n + 1, dtype=float)
    slope, intercept = np.polyfit(days, average, 1)
    x = average - (intercept + slope * days)
    periods = np.arange(4, longest + 1)
    angles = np.outer(2 * np.pi / periods, days)
    c, s = np.cos(angles), np.sin(angles)
    cc, ss, cs = (c * c).sum(1), (s * s).sum(1), (c * s).sum(1)
    xc, xs = c @ x, s @ x
    det = cc * ss - cs * cs
    a = (xc * ss - xs * cs) / det
    b = (xs * cc - xc * cs) / det
    mean_close = closes.mean()
    amplitude = 100 * np.hypot(a, b) / mean_close
    peaks = [k for k in range(len(periods))
             if (k == 0 or amplitude[k] > amplitude[k - 1])
             and (k + 1 == len(periods) or amplitude[k] >= amplitude[k + 1])]
    peaks.sort(key=lambda k: -amplitude[k])
    chosen = []
    for k in peaks:
        period = int(periods[k])
        cycles = n // period
        if cycles < 2:
            continue
        # The last `cycles` whole cycles, each fitted alone.
        start = n - cycles * period
        segment = x[start:].reshape(cycles, period)
        day = days[start:].reshape(cycles, period)
        w = 2 * np.pi / period
        cos, sin = np.cos(day * w), np.sin(day * w)
        scc, sss, scs = (cos * cos).sum(1), (sin * sin).sum(1), (cos * sin).sum(1)
        sxc, sxs = (segment * cos).sum(1), (segment * sin).sum(1)
        d = scc * sss - scs * scs
        va = (sxc * sss - sxs * scs) / d
        vb = (sxs * scc - sxc * scs) / d
        squares = (va * va + vb * vb).mean()
        ratio = cycles * (va.mean() ** 2 + vb.mean() ** 2) / squares if squares > 0 else 0
        bartels = max(0.0, 1 - ratio / cycles) ** (cycles - 1)
        if min(1.0, bartels * len(periods)) < 0.05:
            chosen.append(period)
            if len(chosen) == 3:
                break
    return chosen


def main(args):
    folder = args[0]
    length = int(args[1]) if len(args) > 1 else 3
    names = sorted(f for f in os.listdir(folder) if f.lower().endswith(".txt"))
    start = time.perf_counter()
    leading = []
    for name in names:
        closes = closes_of(os.path.join(folder, name))
        cycles = scan(closes, length) if len(closes) >= 25 else []
        leading.append((name, cycles[0] if cycles else 0))
    print("seconds %.6f" % (time.perf_counter() - start))
    if len(args) > 2:
        with open(args[2], "w") as out:
            out.writelines("%s %d\n" % pair for pair in leading)


if __name__ == "__main__":
    main(sys.argv[1:])
