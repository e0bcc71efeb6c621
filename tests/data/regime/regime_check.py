#!/usr/bin/env python3
"""An independent computation of the regime check, with numpy, written from the papers.

Daily log returns r of the closes; mu their mean; e = r - mu; T returns.

Variance ratio, Lo & MacKinlay (1988), overlapping estimator with its bias corrections:
  sigma_a^2 = sum e^2 / (T - 1)
  sigma_c^2(q) = sum_{t=q..T} (p_t - p_{t-q} - q mu)^2 / m,  m = q (T - q + 1) (1 - q / T)
  VR(q) = sigma_c^2 / sigma_a^2
  z(q)  = sqrt(T) (VR - 1) / sqrt(2 (2q - 1)(q - 1) / (3q))          (homoskedastic)
  z*(q) = sqrt(T) (VR - 1) / sqrt(theta),  theta = sum_j (2 (q - j) / q)^2 delta_j,
  delta_j = T sum_{t>j} e_t^2 e_{t-j}^2 / (sum e^2)^2                (robust)
  p = two-sided normal p of z*.
Verdict (Chow-Denning with the Sidak bound): family p = 1 - (1 - p_min)^4 over lags 2, 5, 10, 20;
below 0.05 the sign of the z* of largest |z*| gives trending (+) or mean-reverting (-).

Hurst exponent, DFA-1: profile Y = cumsum(e); twelve scales round(4 (T/4 / 4)^(j / 11)), halves
up, each once; non-overlapping windows from the start; a straight line fitted by least squares
in each window (numpy.polyfit); F(s) = sqrt(mean squared residual); H = slope of log F on log s.
p-value: 199 shuffles of e (Fisher-Yates from the end, j = floor(u (i + 1) / 2^64) with u from
splitmix64, state seed + b for shuffle b); p = min(1, 2 min(1 + #{H_b >= H}, 1 + #{H_b <= H}) / 200).

Run: regime_check.py FILE.csv     one column of closes per series, a header of names
     regime_check.py --make FILE  writes the fixture (fixed seeds)
Prints, per series: "series NAME", "returns T", "lag q VR z* p z", "hurst H smin smax p",
"family p", "verdict WORD".
"""

import csv
import math
import sys

import numpy as np

LAGS = (2, 5, 10, 20)
SEED = 0x5EED0F4A11D0C0DE
SHUFFLES = 199
MASK = (1 << 64) - 1


def variance_ratio(r, q):
    T = len(r)
    mu = r.mean()
    e = r - mu
    p = np.concatenate(([0.0], np.cumsum(r)))
    sigma_a = (e ** 2).sum() / (T - 1)
    d = p[q:] - p[:-q] - q * mu
    m = q * (T - q + 1) * (1 - q / T)
    vr = (d ** 2).sum() / m / sigma_a
    e2 = e ** 2
    theta = 0.0
    for j in range(1, q):
        delta = T * (e2[j:] * e2[:-j]).sum() / e2.sum() ** 2
        theta += (2.0 * (q - j) / q) ** 2 * delta
    z_robust = math.sqrt(T) * (vr - 1) / math.sqrt(theta)
    z_plain = math.sqrt(T) * (vr - 1) / math.sqrt(2 * (2 * q - 1) * (q - 1) / (3 * q))
    return vr, z_robust, math.erfc(abs(z_robust) / math.sqrt(2)), z_plain


def scales(T):
    longest = T // 4
    found = []
    for j in range(12):
        s = int(math.floor(4 * (longest / 4) ** (j / 11) + 0.5))
        if s not in found:
            found.append(s)
    return found


def dfa(e, ss):
    y = np.cumsum(e)
    logs, logf = [], []
    for s in ss:
        n = len(y) // s
        x = np.arange(1, s + 1, dtype=float)
        squares = 0.0
        for v in range(n):
            w = y[v * s:(v + 1) * s]
            b, a = np.polyfit(x, w, 1)
            squares += ((w - a - b * x) ** 2).sum()
        logs.append(math.log(s))
        logf.append(0.5 * math.log(squares / (n * s)))
    return np.polyfit(np.array(logs), np.array(logf), 1)[0]


def splitmix(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return state, z ^ (z >> 31)


def shuffled(values, state):
    out = list(values)
    for i in range(len(out) - 1, 0, -1):
        state, u = splitmix(state)
        j = (u * (i + 1)) >> 64
        out[i], out[j] = out[j], out[i]
    return np.array(out)


def check(name, closes):
    r = np.diff(np.log(np.asarray(closes, dtype=float)))
    T = len(r)
    print("series", name)
    print("returns", T)
    best = None
    for q in LAGS:
        vr, z, p, zp = variance_ratio(r, q)
        print("lag %d %.15g %.15g %.15g %.15g" % (q, vr, z, p, zp))
        if best is None or abs(z) > abs(best[0]):
            best = (z, p)
    family = 1 - (1 - best[1]) ** len(LAGS)
    e = r - r.mean()
    ss = scales(T)
    h = dfa(e, ss)
    above = below = 1
    for b in range(SHUFFLES):
        hb = dfa(shuffled(e, (SEED + b) & MASK), ss)
        above += hb >= h
        below += hb <= h
    hp = min(1.0, 2.0 * min(above, below) / (SHUFFLES + 1))
    print("hurst %.15g %d %d %.15g" % (h, ss[0], ss[-1], hp))
    print("family %.15g" % family)
    if family >= 0.05:
        word = "random-walk"
    else:
        word = "trending" if best[0] > 0 else "mean-reverting"
    print("verdict", word)


def make(path):
    """The fixture: 301 closes of four series, each from its own fixed seed."""
    n = 300
    columns = {}
    rng = np.random.default_rng(11)
    columns["random_walk"] = rng.standard_normal(n) * 0.01
    for name, phi, seed in (("ar_minus", -0.3, 12), ("ar_plus", 0.3, 13)):
        rng = np.random.default_rng(seed)
        shocks = rng.standard_normal(n + 50) * 0.01
        x = np.zeros(n + 50)
        for t in range(1, n + 50):
            x[t] = phi * x[t - 1] + shocks[t]
        columns[name] = x[50:]
    rng = np.random.default_rng(14)
    switch = rng.standard_normal(n) * 0.01
    switch[n // 2:] *= 3
    columns["vol_switch"] = switch + 0.002
    names = list(columns)
    closes = {k: 100 * np.exp(np.concatenate(([0.0], np.cumsum(v)))) for k, v in columns.items()}
    with open(path, "w", newline="") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(names)
        for i in range(n + 1):
            writer.writerow(["%.12g" % closes[k][i] for k in names])


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--make":
        make(sys.argv[2])
        return 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    with open(sys.argv[1], newline="") as source:
        rows = list(csv.reader(source))
    names = rows[0]
    for k, name in enumerate(names):
        check(name, [float(row[k]) for row in rows[1:]])
    return 0


if __name__ == "__main__":
    sys.exit(main())
