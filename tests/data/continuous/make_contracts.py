#!/usr/bin/env python3
"""Writes synthetic futures contracts for the continuous-contract tests, and what splicing them
must give, worked out here independently of the program.

    make_contracts.py FOLDER

The market: an underlying series U(t) on weekdays from 01/04/2021, a 60-day sine of 4.00 around
100 with a slow drift. Contract k (k = 1..4) trades on days 60(k-1) .. 60(k-1)+119 (120 quotes,
60 shared with the next one) at U(t) + CARRY[k]: contracts that differ only by a constant carry,
so that the gaps are known (CARRY[k+1] - CARRY[k]) and the back-adjusted series is U plus the
last carry, unbroken. Prices are whole cents; open = close - 0.25, high = close + 0.50,
low = close - 0.50. At age a (days since the contract's first quote) the volume is
5000 - 40 |a - 70| and the open interest 20000 - 100 |a - 75|: the later contract's volume
first exceeds the earlier one's at its age 41 (shared day 41 of 60), its open interest at 46.

  Carry_1..4.Txt       the four contracts
  NoVolume_1..4.Txt    the same prices with volume and open interest 0
  Low_1.Txt, Low_2.Txt a contract rising from 20.00 to 40.00 and the next one near 10.00: the
                       difference adjustment takes the older prices below zero
  Gap_1.Txt, Gap_2.Txt the second starts ten weekdays after the first ends
  MarketX.Txt, MarketY.Txt  two contracts whose calendars disagree: MarketY has no quote on
                       MarketX's last day
  Backwards.Txt        120 quotes, newest first
  Prose.Txt            a text that is no quote file
  Short.Txt            20 quotes
  Twin_1.Txt, Twin_2.Txt  two contracts that both end on one day
  Lag_1.Txt, Lag_2.Txt the first two carry contracts, the second with a volume of 1 a day:
                       it never leads, and the fixed rule decides

and for each splice case NAME below, expected/NAME.csv (date, open, high, low, close, volume,
open interest of every day, prices unrounded to ten decimals) and expected/NAME.rolls.csv (roll
day, from, to, gap, rule of each roll); expected/underlying.csv the date and U(t) of each day.
"""
import math
import os
import sys
from datetime import date, timedelta

CARRY = {1: 0.00, 2: 3.00, 3: -2.50, 4: 4.25}
LIFE = 120
STEP = 60


def weekdays(count, start=date(2021, 1, 4)):
    days = []
    day = start
    while len(days) < count:
        if day.weekday() < 5:
            days.append(day)
        day += timedelta(days=1)
    return days


CALENDAR = weekdays(STEP * 3 + LIFE + 40)


def underlying(t):
    return round(100 + 4 * math.sin(2 * math.pi * t / 60) + 0.01 * t, 2)


def record(day, close, volume, interest):
    return {"day": day, "open": round(close - 0.25, 2), "high": round(close + 0.50, 2),
            "low": round(close - 0.50, 2), "close": round(close, 2), "volume": volume,
            "interest": interest}


def carry_contract(k, with_volume=True):
    start = STEP * (k - 1)
    quotes = []
    for a in range(LIFE):
        t = start + a
        volume = 5000 - 40 * abs(a - 70) if with_volume else 0
        interest = 20000 - 100 * abs(a - 75) if with_volume else 0
        quotes.append(record(CALENDAR[t], underlying(t) + CARRY[k], volume, interest))
    return quotes


def line(q):
    return "%s, %.2f, %.2f, %.2f, %.2f, %d, %d\r\n" % (
        q["day"].strftime("%m/%d/%y"), q["open"], q["high"], q["low"], q["close"], q["volume"],
        q["interest"])


def write(folder, name, quotes):
    with open(os.path.join(folder, name), "w", newline="") as out:
        out.write("".join(line(q) for q in quotes))


def splice(contracts, rule, n, adjust):
    """The reference splice: contracts ordered by expiry, each a list of quotes."""
    rolls = []
    previous = None
    begins = [0] * len(contracts)
    ends = [len(c) for c in contracts]
    for k in range(len(contracts) - 1):
        early, late = contracts[k], contracts[k + 1]
        late_days = {q["day"]: i for i, q in enumerate(late)}
        shared = [(i, late_days[q["day"]]) for i, q in enumerate(early)
                  if q["day"] in late_days and (previous is None or q["day"] > previous)]
        fixed = len(shared) - 1 - n if len(shared) > n else 0
        pos, decided = fixed, "days"
        if rule in ("volume", "interest"):
            key = rule
            carries = (any(early[i][key] for i, _ in shared) and
                       any(late[j][key] for _, j in shared))
            decided = "days (no data)"
            if carries:
                decided = "days (never led)"
                for p, (i, j) in enumerate(shared):
                    if late[j][key] > early[i][key]:
                        pos, decided = p, rule
                        break
        i, j = shared[pos]
        ends[k], begins[k + 1] = i, j
        previous = early[i]["day"]
        rolls.append({"day": early[i]["day"], "from": k, "to": k + 1,
                      "from_close": early[i]["close"], "to_close": late[j]["close"],
                      "decided": decided})
    offsets = [0.0] * len(contracts)
    factors = [1.0] * len(contracts)
    for k in range(len(contracts) - 2, -1, -1):
        gap = rolls[k]["to_close"] - rolls[k]["from_close"]
        offsets[k] = offsets[k + 1] + (gap if adjust == "difference" else 0.0)
        factors[k] = factors[k + 1] * (rolls[k]["to_close"] / rolls[k]["from_close"]
                                       if adjust == "ratio" else 1.0)
    series = []
    for k, contract in enumerate(contracts):
        for q in contract[begins[k]:ends[k]]:
            adjusted = dict(q)
            for field in ("open", "high", "low", "close"):
                adjusted[field] = q[field] * factors[k] + offsets[k]
            series.append(adjusted)
    return series, rolls


def write_expected(folder, name, contracts, names, rule, n, adjust):
    series, rolls = splice(contracts, rule, n, adjust)
    os.makedirs(os.path.join(folder, "expected"), exist_ok=True)
    with open(os.path.join(folder, "expected", name + ".csv"), "w") as out:
        for q in series:
            out.write("%s,%.10f,%.10f,%.10f,%.10f,%d,%d\n" % (
                q["day"].strftime("%m/%d/%y"), q["open"], q["high"], q["low"], q["close"],
                q["volume"], q["interest"]))
    with open(os.path.join(folder, "expected", name + ".rolls.csv"), "w") as out:
        for r in rolls:
            out.write("%s,%s,%s,%.2f,%s\n" % (r["day"].strftime("%m/%d/%y"), names[r["from"]],
                                               names[r["to"]], r["to_close"] - r["from_close"],
                                               r["decided"]))


def main(args):
    if len(args) != 1 or args[0].startswith("-"):
        sys.exit(__doc__)
    folder = args[0]
    os.makedirs(folder, exist_ok=True)

    carry = [carry_contract(k) for k in range(1, 5)]
    bare = [carry_contract(k, with_volume=False) for k in range(1, 5)]
    carry_names = ["Carry_%d.Txt" % k for k in range(1, 5)]
    bare_names = ["NoVolume_%d.Txt" % k for k in range(1, 5)]
    lag = [carry[0], [dict(q, volume=1) for q in carry[1]]]
    lag_names = ["Lag_1.Txt", "Lag_2.Txt"]
    write(folder, lag_names[0], lag[0])
    write(folder, lag_names[1], lag[1])
    os.makedirs(os.path.join(folder, "expected"), exist_ok=True)
    for k in range(4):
        write(folder, carry_names[k], carry[k])
        write(folder, bare_names[k], bare[k])
    with open(os.path.join(folder, "expected", "underlying.csv"), "w") as out:
        for t in range(STEP * 3 + LIFE):
            out.write("%s,%.2f\n" % (CALENDAR[t].strftime("%m/%d/%y"), underlying(t)))
    cases = [("days10_difference", carry, carry_names, "days", 10, "difference"),
             ("days10_ratio", carry, carry_names, "days", 10, "ratio"),
             ("days10_none", carry, carry_names, "days", 10, "none"),
             ("days0_difference", carry, carry_names, "days", 0, "difference"),
             ("days75_difference", carry, carry_names, "days", 75, "difference"),
             ("volume_difference", carry, carry_names, "volume", 10, "difference"),
             ("interest_ratio", carry, carry_names, "interest", 10, "ratio"),
             ("novolume_difference", bare, bare_names, "volume", 10, "difference"),
             ("lag_volume", lag, lag_names, "volume", 10, "difference")]
    for name, contracts, names, rule, n, adjust in cases:
        write_expected(folder, name, contracts, names, rule, n, adjust)

    low_1 = [record(CALENDAR[a], 20 + 20 * a / (LIFE - 1), 100, 100) for a in range(LIFE)]
    low_2 = [record(CALENDAR[STEP + a], 10 + 0.01 * (a % 3), 100, 100) for a in range(LIFE)]
    write(folder, "Low_1.Txt", low_1)
    write(folder, "Low_2.Txt", low_2)

    write(folder, "Gap_1.Txt", carry[0])
    write(folder, "Gap_2.Txt",
          [record(CALENDAR[LIFE + 10 + a], underlying(a) + 1, 100, 100) for a in range(LIFE)])

    write(folder, "MarketX.Txt", carry[0])
    market_y = [q for q in carry[1] if q["day"] != carry[0][-1]["day"]]
    write(folder, "MarketY.Txt", market_y)

    write(folder, "Backwards.Txt", list(reversed(carry[0])))
    with open(os.path.join(folder, "Prose.Txt"), "w") as out:
        out.write("Contract notes\nThe December contract expires on the fourteenth.\n"
                  "Rolls are made ten days before expiry.\n")
    write(folder, "Short.Txt", carry[0][:20])
    write(folder, "Twin_1.Txt", carry[0])
    write(folder, "Twin_2.Txt", [record(q["day"], q["close"] + 7, 1, 1) for q in carry[0]])


if __name__ == "__main__":
    main(sys.argv[1:])
