#!/usr/bin/env python3
"""An independent check of the automatic fit's Period and Shift, in plain Python.

The fit measures the frequency Omega as the mean arc cosine of the three-point ratios and writes
Period = nearest(2pi / Omega). The row's phase is that of the least-squares sine at the period
the panel draws (w = 2pi / Period): x ~ C cos(w i) + S sin(w i) = R sin(w i + phi) with
phi = atan2(C, S). The Shift written is the whole number whose phase 2pi / Shift (0 for Shift 0)
lies nearest phi, or the smallest one within 0.005 radians; here it is found by trying every
16-bit Shift. The panel's cycle, sin(w d + 2pi / Shift), must then correlate positively with the
series it was fitted to.

Run: python3 tests/data/automate_phase.py (exit status 0 when every case gives what is expected).
"""

import math
import sys

TWO_PI = 6.28318530717958
TOLERANCE = 0.005


def arc_cos(r):
    if r == 1:
        return 0.0
    if r == -1:
        return TWO_PI / 2
    return TWO_PI / 4 - math.atan(r / math.sqrt(1 - r * r))


def least_squares(x, w):
    """C and S of x(i) ~ C cos(w i) + S sin(w i), i = 1..n (x[0] is day 1)."""
    sxc = sxs = scc = sss = scs = 0.0
    for i, v in enumerate(x, start=1):
        c, s = math.cos(i * w), math.sin(i * w)
        sxc += v * c
        sxs += v * s
        scc += c * c
        sss += s * s
        scs += s * c
    d = scs * scs - scc * sss
    return (scs * sxs - sss * sxc) / d, (scs * sxc - scc * sxs) / d


def fit_one_cycle(x):
    n = len(x)
    total, count = 0.0, 0
    for j in range(3, n - 1):  # j = 3 .. n - 2, one-based
        a = 2 * x[j - 1] + x[j - 3] + x[j + 1]
        b = 2 * (x[j - 2] + x[j])
        if b != 0 and -1 <= a / b <= 1:
            total += arc_cos(a / b)
            count += 1
    omega = total / count
    cos_coef, sin_coef = least_squares(x, omega)
    return omega, cos_coef, sin_coef


def wrap(angle):
    return math.remainder(angle, TWO_PI)


def shift_phase(shift):
    return 0.0 if shift == 0 else TWO_PI / shift


def best_shift(phi):
    distance = {s: abs(wrap(shift_phase(s) - phi)) for s in range(-32768, 32768)}
    enough = max(min(distance.values()), TOLERANCE) + 1e-12
    within = [s for s, d in distance.items() if d <= enough]
    return min(within, key=lambda s: (abs(s), -s))


def correlation(x, y):
    n = len(x)
    mx, my = sum(x) / n, sum(y) / n
    sxy = sum((a - mx) * (b - my) for a, b in zip(x, y))
    sxx = sum((a - mx) ** 2 for a in x)
    syy = sum((b - my) ** 2 for b in y)
    return sxy / math.sqrt(sxx * syy)


def one_cycle(values):
    mean = sum(values) / len(values)
    x = [v - mean for v in values]
    omega, cos_coef, sin_coef = fit_one_cycle(x)
    period = round(TWO_PI / omega)  # Python rounds halves to even, as the program does
    old_shift = round(TWO_PI / math.atan(sin_coef / cos_coef))
    c, s = least_squares(x, TWO_PI / period)
    phi = math.atan2(c, s)
    shift = best_shift(phi)
    drawn = [math.sin(d * TWO_PI / period + shift_phase(shift)) for d in range(1, len(x) + 1)]
    old = [math.sin(d * TWO_PI / period + shift_phase(old_shift)) for d in range(1, len(x) + 1)]
    return period, phi, shift, correlation(drawn, x), old_shift, correlation(old, x)


CASES = [
    # name, days, wave, expected Period, expected Shift
    ("the worked example: 100 + 10 sin(2pi i / 20 + 0.3)", 200,
     lambda i: 100 + 10 * math.sin(TWO_PI * i / 20 + 0.3), 20, 21),
    ("a 20.4-day wave of phase 2.3 over 500 days", 500,
     lambda i: 100 + 10 * math.sin(TWO_PI * i / 20.4 + 2.3), 20, 8),
    ("a 20.4-day wave of phase -0.7 over 500 days", 500,
     lambda i: 100 + 10 * math.sin(TWO_PI * i / 20.4 - 0.7), 20, -3),
]


def main():
    failed = False
    for name, days, wave, period, shift in CASES:
        got = one_cycle([wave(i) for i in range(1, days + 1)])
        print(f"{name}: Period {got[0]}, phase {got[1]:.6f}, Shift {got[2]}, "
              f"correlation {got[3]:+.4f} (the old Shift {got[4]} gives {got[5]:+.4f})")
        if (got[0], got[2]) != (period, shift) or got[3] <= 0:
            print(f"  expected Period {period} and Shift {shift} with a positive correlation")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
