#!/usr/bin/env python3
"""Writes a folder of quote files for the market scanner's tests.

    make_markets.py FOLDER [--seed N] [--count N --quotes N]

Without --count: the 40 files the tests know (their names say what they hold):
  Cycle20_01..10.Txt   500 quotes, a 20-day sine of 3 % of the price plus noise
  Cycle33_01..10.Txt   500 quotes, a 33-day sine of 3 % plus noise
  Walk_01..10.Txt      500 quotes of a random walk (1 % daily returns), no cycle
  Empty.Txt            nothing at all
  Short.Txt            24 quotes, one below the minimum
  Binary.Txt           random bytes
  Unreadable.Txt       10 quotes, mode 000 (unreadable except by the superuser, who reads
                       10 quotes: fewer than the minimum)
  Misdated.Txt         300 records whose first field is no date (the reader passes over them)
  Unordered.Txt        300 quotes whose dates run backwards (the reader takes them as they
                       stand, as File Open does)
  Truncated.Txt        100 quotes, then a record cut short
  Flat.Txt             300 quotes of one price
  Zeros.Txt            100 records whose prices are zero (passed over)
  Long.Txt             800 quotes of a 20-day cycle: 500 read, 800 with the whole file
and two entries the File Open chooser does not list because they are no plain files, which
nobody, the superuser included, can read as a quote file: Vanished.Txt (a symbolic link to a
file that does not exist) and Folder.Txt (a folder).

With --count N: N files Market_0001.Txt ... of --quotes quotes each, a third with a 20-day
cycle, a third with a 33-day cycle and a third random walks, for the benchmarks.
"""
import math
import os
import random
import sys
from datetime import date, timedelta


def weekdays(count, start=date(2020, 1, 2)):
    days = []
    day = start
    while len(days) < count:
        if day.weekday() < 5:
            days.append(day)
        day += timedelta(days=1)
    return days


def line(day, close, rng):
    spread = close * 0.004
    high = close + spread * rng.random()
    low = close - spread * rng.random()
    opening = low + (high - low) * rng.random()
    stamp = day if isinstance(day, str) else day.strftime("%m/%d/%y")
    return "%s, %.2f, %.2f, %.2f, %.2f, %d, %d\n" % (
        stamp, opening, high, low, close, 1000 + rng.randrange(9000), 50000)


def cycle_closes(count, period, rng):
    phase = rng.uniform(0, 2 * math.pi)
    level = 100.0
    closes = []
    for t in range(count):
        level *= math.exp(rng.gauss(0, 0.001))
        closes.append(level * (1 + 0.03 * math.sin(2 * math.pi * t / period + phase))
                      + rng.gauss(0, 0.4))
    return closes


def walk_closes(count, rng):
    level = 100.0
    closes = []
    for _ in range(count):
        level *= math.exp(rng.gauss(0, 0.01))
        closes.append(level)
    return closes


def write(path, text, mode="w"):
    with open(path, mode) as out:
        out.write(text)


def quotes_text(closes, rng, days=None):
    days = days or weekdays(len(closes))
    return "".join(line(d, c, rng) for d, c in zip(days, closes))


def known_folder(folder, rng):
    for i in range(1, 11):
        write(os.path.join(folder, "Cycle20_%02d.Txt" % i),
              quotes_text(cycle_closes(500, 20, rng), rng))
        write(os.path.join(folder, "Cycle33_%02d.Txt" % i),
              quotes_text(cycle_closes(500, 33, rng), rng))
        write(os.path.join(folder, "Walk_%02d.Txt" % i), quotes_text(walk_closes(500, rng), rng))
    write(os.path.join(folder, "Empty.Txt"), "")
    write(os.path.join(folder, "Short.Txt"), quotes_text(walk_closes(24, rng), rng))
    write(os.path.join(folder, "Binary.Txt"), bytes(rng.randrange(256) for _ in range(4096)),
          "wb")
    unreadable = os.path.join(folder, "Unreadable.Txt")
    write(unreadable, quotes_text(walk_closes(10, rng), rng))
    os.chmod(unreadable, 0)
    write(os.path.join(folder, "Misdated.Txt"),
          "".join(line("day %d" % (i + 1), c, rng)
                  for i, c in enumerate(walk_closes(300, rng))))
    write(os.path.join(folder, "Unordered.Txt"),
          quotes_text(cycle_closes(300, 20, rng), rng, list(reversed(weekdays(300)))))
    write(os.path.join(folder, "Truncated.Txt"),
          quotes_text(walk_closes(100, rng), rng) + "05/26/20, 101.00, 102.00\n")
    write(os.path.join(folder, "Flat.Txt"), quotes_text([100.0] * 300, random.Random(0)))
    write(os.path.join(folder, "Zeros.Txt"),
          "".join("%s, 0, 0, 0, 0, 0, 0\n" % d.strftime("%m/%d/%y") for d in weekdays(100)))
    write(os.path.join(folder, "Long.Txt"), quotes_text(cycle_closes(800, 20, rng), rng))
    os.symlink("Nowhere/Missing.Txt", os.path.join(folder, "Vanished.Txt"))
    os.mkdir(os.path.join(folder, "Folder.Txt"))


def bench_folder(folder, count, quotes, rng):
    for i in range(count):
        kind = i % 3
        closes = (cycle_closes(quotes, 20, rng) if kind == 0 else
                  cycle_closes(quotes, 33, rng) if kind == 1 else walk_closes(quotes, rng))
        write(os.path.join(folder, "Market_%04d.Txt" % (i + 1)), quotes_text(closes, rng))


def main(args):
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    folder = args[0]
    options = dict(zip(args[1::2], args[2::2]))
    rng = random.Random(int(options.get("--seed", "22")))
    os.makedirs(folder, exist_ok=True)
    if "--count" in options:
        bench_folder(folder, int(options["--count"]), int(options.get("--quotes", "500")), rng)
    else:
        known_folder(folder, rng)


if __name__ == "__main__":
    main(sys.argv[1:])
