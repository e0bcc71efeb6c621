#!/usr/bin/env python3
"""The quick arc sine of the automatic fit, checked against Python's own asin.

For |r| <= 1/2 the fit takes asin(r) = r + r z P(z) with z = r^2; above, it folds:
asin(|r|) = pi/2 - 2 asin(sqrt((1 - |r|) / 2)). P is a degree-12 Chebyshev fit of
(asin(x) - x) / x^3 in z = x^2 on 0..1/4, evaluated by Estrin's scheme. This script evaluates the
same coefficients in the same order with Python's floats and compares the result with math.asin
over the whole range, and near the fold and the ends, to within 2 units in the last place.

With mpmath installed, --derive prints the coefficients afresh (lowest power first) and the fit's
largest error: mpmath.chebyfit of the function above on [0, 1/4] with 13 terms.

Run: python3 tests/data/automate_arc_sine.py (exit status 0 when every value is within bounds).
"""

import math
import random
import sys

COEFFICIENTS = [
    0.16666666666666669, 0.07499999999998433, 0.04464285714635543, 0.030381944138531247,
    0.02237217294214989, 0.017352392720869973, 0.013971212973552933, 0.011479177415184906,
    0.01032281435018578, 0.005457506718640358, 0.01740087944269402, -0.014851887071247204,
    0.028757851367421566,
]
HALF_PI_HIGH = 1.5707963267948966
HALF_PI_LOW = 6.123233995736766e-17


def quick_arc_sine(r):
    c = COEFFICIENTS
    a = abs(r)
    folded = a > 0.5
    half = (1 - a) * 0.5
    z = half if folded else a * a
    x = math.sqrt(half) if folded else a
    z2 = z * z
    z4 = z2 * z2
    z8 = z4 * z4
    p0to3 = (c[0] + c[1] * z) + (c[2] + c[3] * z) * z2
    p4to7 = (c[4] + c[5] * z) + (c[6] + c[7] * z) * z2
    p8to11 = (c[8] + c[9] * z) + (c[10] + c[11] * z) * z2
    poly = (p0to3 + p4to7 * z4) + (p8to11 + c[12] * z4) * z8
    arc = x + x * (z * poly)
    y = (HALF_PI_HIGH - 2 * arc) + HALF_PI_LOW if folded else arc
    return -y if r < 0 else y


def derive():
    import mpmath as mp
    mp.mp.dps = 50

    def f(z):
        if z == 0:
            return mp.mpf(1) / 6
        s = mp.sqrt(z)
        return (mp.asin(s) - s) / (z * s)

    poly, error = mp.chebyfit(f, [0, mp.mpf(1) / 4], 13, error=True)
    for c in reversed(poly):
        print(repr(float(c)))
    print("largest error of the fit:", mp.nstr(error, 3))


def main():
    if "--derive" in sys.argv:
        derive()
        return 0
    generator = random.Random(7)
    points = [generator.uniform(-1, 1) for _ in range(200000)]
    points += [0.5, -0.5, math.nextafter(0.5, 1), math.nextafter(0.5, 0), 1.0, -1.0, 0.0,
               math.nextafter(1, 0), 1e-300, -1e-300, 1e-8, 0.999999999]
    points += [0.5 + generator.uniform(-1e-6, 1e-6) for _ in range(10000)]
    points += [1 - 10 ** generator.uniform(-16, -1) for _ in range(10000)]
    worst = 0.0
    for r in points:
        exact = math.asin(r)
        ulps = abs(quick_arc_sine(r) - exact) / math.ulp(exact) if exact != 0 else 0.0
        if quick_arc_sine(r) != exact and exact == 0:
            ulps = math.inf
        worst = max(worst, ulps)
    print(f"largest difference from math.asin: {worst:.2f} units in the last place")
    return 0 if worst <= 2 else 1


if __name__ == "__main__":
    sys.exit(main())
