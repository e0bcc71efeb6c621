#!/usr/bin/env python3
"""Writes the sample quote files (*.Txt) and cycle parameter files (*.dat) that ship in data/.

Each quote file is one contract's daily bars: weekdays only (exchange holidays left out), oldest
first, prices made of a trend, two or three sine cycles and noise at the contract's usual level,
written exactly as the program writes quote files ("mm/dd/yy" and six numbers with two
decimals, ", " between fields, CR LF line ends). The parameter files hold the cycles each
series was built from, in the program's own terms: cycle d of the file is
Weight * sin(2 pi d / Period + 2 pi / Shift) (no phase when Shift is 0), so opening one next to
its quote file shows the model that made the data.

The output is the same on every run: the random numbers come from a fixed seed, and prices are
kept as whole numbers of cents until they are written.

Run from the repository root:  python3 scripts/make_sample_data.py
"""

import datetime
import math
import pathlib
import random

SEED = 20020102
DATA = pathlib.Path(__file__).resolve().parent.parent / "data"

# Days the US futures exchanges were closed that fall on weekdays in 2001 to 2003.
HOLIDAYS = {
    datetime.date(*d)
    for d in [
        (2001, 1, 1), (2001, 1, 15), (2001, 2, 19), (2001, 4, 13), (2001, 5, 28),
        (2001, 7, 4), (2001, 9, 3), (2001, 11, 22), (2001, 12, 25),
        (2002, 1, 1), (2002, 1, 21), (2002, 2, 18), (2002, 3, 29), (2002, 5, 27),
        (2002, 7, 4), (2002, 9, 2), (2002, 11, 28), (2002, 12, 25),
        (2003, 1, 1), (2003, 1, 20), (2003, 2, 17), (2003, 4, 18), (2003, 5, 26),
        (2003, 7, 4), (2003, 9, 1), (2003, 11, 27), (2003, 12, 25),
    ]
}

# Per contract: the quote file, its number of records, the first trading day, the price at the
# start and at the end of the trend, the tick in cents, the noise (a share of the price), the
# cycles (weight, period, shift as the parameter file holds them, and the amplitude in price),
# the usual bands of volume and open interest, and the parameter file (None for none).
CONTRACTS = [
    {
        "file": "CornDec02.Txt",
        "records": 320,
        "start": datetime.date(2001, 9, 4),
        "trend": (221.0, 239.0),
        "tick": 25,
        "noise": 0.0045,
        "cycles": [(45, 20, 4, 9.0), (33, 40, 0, 6.6), (22, 64, 2, 4.4)],
        "volume": (9000, 38000),
        "interest": (95000, 185000),
        "dat": "Corn3.dat",
    },
    {
        "file": "CrudeOil.Txt",
        "records": 260,
        "start": datetime.date(2002, 1, 2),
        "trend": (23.4, 26.6),
        "tick": 1,
        "noise": 0.009,
        "cycles": [(60, 22, 0, 1.5), (40, 45, 4, 1.0)],
        "volume": (28000, 86000),
        "interest": (90000, 160000),
        "dat": "Crude2.dat",
    },
    {
        "file": "Gold.Txt",
        "records": 180,
        "start": datetime.date(2002, 3, 1),
        "trend": (292.0, 315.0),
        "tick": 10,
        "noise": 0.0035,
        "cycles": [(46, 20, 3, 5.5), (31, 34, 0, 3.7), (23, 64, 6, 2.8)],
        "volume": (18000, 52000),
        "interest": (110000, 170000),
        "dat": "Gold3.dat",
    },
    {
        "file": "SP500.Txt",
        "records": 520,
        "start": datetime.date(2001, 1, 2),
        "trend": (1120.0, 985.0),
        "tick": 10,
        "noise": 0.006,
        "cycles": [(40, 20, 0, 28.0), (35, 40, 4, 24.0), (25, 64, 2, 17.0)],
        "volume": (24000, 64000),
        "interest": (480000, 560000),
        "dat": None,
    },
]


def trading_days(start, count):
    """The first `count` trading days from `start` on: weekdays that are not holidays."""
    days = []
    day = start
    while len(days) < count:
        if day.weekday() < 5 and day not in HOLIDAYS:
            days.append(day)
        day += datetime.timedelta(days=1)
    return days


def cycle_value(d, weight_period_shift_amplitude):
    _, period, shift, amplitude = weight_period_shift_amplitude
    phase = 0.0 if shift == 0 else 2 * math.pi / shift
    return amplitude * math.sin(d * 2 * math.pi / period + phase)


def to_ticks(price, tick):
    """The price in cents, rounded to the nearest tick."""
    return int(round(price * 100 / tick)) * tick


def money(cents):
    return "%d.%02d" % (cents // 100, cents % 100)


def quote_lines(contract, rng):
    count = contract["records"]
    first, last = contract["trend"]
    tick = contract["tick"]
    noise = contract["noise"]
    lines = []
    drift = 0.0  # a slow random walk on top of the trend and the cycles
    previous_close = None
    low_volume, high_volume = contract["volume"]
    low_interest, high_interest = contract["interest"]
    interest = (low_interest + high_interest) / 2
    for d, day in enumerate(trading_days(contract["start"], count), start=1):
        level = first + (last - first) * (d - 1) / (count - 1)
        drift = 0.97 * drift + rng.gauss(0.0, noise * level * 0.6)
        fair = level + drift + sum(cycle_value(d, c) for c in contract["cycles"])
        close = to_ticks(fair + rng.gauss(0.0, noise * level * 0.5), tick)
        if previous_close is None:
            previous_close = to_ticks(fair, tick)
        open_ = to_ticks(previous_close / 100 + rng.gauss(0.0, noise * level * 0.4), tick)
        day_range = abs(rng.gauss(0.0, noise * level * 0.6))
        high = to_ticks(max(open_, close) / 100 + day_range * rng.uniform(0.2, 1.0), tick)
        low = to_ticks(min(open_, close) / 100 - day_range * rng.uniform(0.2, 1.0), tick)
        high = max(high, open_, close)
        low = min(low, open_, close)
        assert 0 < low <= min(open_, close) and max(open_, close) <= high

        # Busier days trade more; open interest wanders inside the contract's usual band.
        move = abs(close - previous_close) / (noise * level * 100)
        volume = int(low_volume + (high_volume - low_volume) * min(1.0, 0.25 + 0.35 * move)
                     * rng.uniform(0.7, 1.0))
        middle = (low_interest + high_interest) / 2
        spread = (high_interest - low_interest) * 0.03
        interest += 0.05 * (middle - interest) + rng.gauss(0.0, spread)
        interest = min(max(interest, low_interest), high_interest)
        previous_close = close

        lines.append("%s, %s, %s, %s, %s, %d.00, %d.00" % (
            day.strftime("%m/%d/%y"), money(open_), money(high), money(low), money(close),
            volume, int(interest)))
    return lines


def parameter_lines(contract):
    rows = ["%d, %d, %d, 0" % (w, p, s) for (w, p, s, _) in contract["cycles"]]
    assert sum(w for (w, _, _, _) in contract["cycles"]) == 100
    rows += ["0, 0, 0, 0"] * (10 - len(rows))
    return rows


def write_crlf(path, lines):
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    DATA.mkdir(exist_ok=True)
    rng = random.Random(SEED)
    for contract in CONTRACTS:
        write_crlf(DATA / contract["file"], quote_lines(contract, rng))
        if contract["dat"]:
            write_crlf(DATA / contract["dat"], parameter_lines(contract))
        print("wrote", contract["file"], contract["records"], "records")


if __name__ == "__main__":
    main()
