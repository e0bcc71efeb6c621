#!/usr/bin/env python3
"""Draws the program's icon, a sine wave over daily price bars, as packaging/icons/ondara.svg and
the 48 and 128 pixel PNGs beside it. One description of the shapes feeds both, so the PNGs are
the SVG as drawn here (each pixel averaged from 6 x 6 samples), with no drawing program needed.

Run from the repository root:  python3 scripts/make_icons.py
"""

import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "packaging" / "icons"
SIZE = 128.0  # the design grid; every shape below is in its units

BACKGROUND = (0x1F, 0x3B, 0x57)
BAR = (0x9C, 0xC3, 0xE0)
WAVE = (0xFF, 0xA6, 0x2B)
CORNER = 24.0
BAR_WIDTH = 8.0
WAVE_WIDTH = 8.0
WAVE_LEFT, WAVE_RIGHT = 14.0, 114.0


def wave(x):
    """The sine: one and a half periods across the icon, centred a little above the middle."""
    return 62.0 - 24.0 * math.sin(2 * math.pi * (x - WAVE_LEFT) / 72.0)


# Nine daily bars (centre x, top, bottom) that swing with the wave and a little around it.
BARS = []
for i, (lift, reach) in enumerate([(3, 14), (-4, 12), (2, 17), (5, 12), (-3, 15),
                                   (4, 13), (-2, 16), (3, 12), (-5, 14)]):
    x = 20.0 + i * 11.0
    middle = wave(x) + lift
    BARS.append((x, middle - reach, middle + reach))


def in_rounded_square(x, y):
    if not (0 <= x <= SIZE and 0 <= y <= SIZE):
        return False
    cx = min(max(x, CORNER), SIZE - CORNER)
    cy = min(max(y, CORNER), SIZE - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def in_bar(x, y):
    half = BAR_WIDTH / 2
    for bx, top, bottom in BARS:
        if abs(x - bx) <= half and top <= y <= bottom:
            # round ends, as the SVG's rx draws them
            if y < top + half:
                return (x - bx) ** 2 + (y - top - half) ** 2 <= half ** 2
            if y > bottom - half:
                return (x - bx) ** 2 + (y - bottom + half) ** 2 <= half ** 2
            return True
    return False


# The wave as the SVG draws it: a polyline through 100 points with round caps and joins.
WAVE_POINTS = [(WAVE_LEFT + (WAVE_RIGHT - WAVE_LEFT) * i / 100,
                wave(WAVE_LEFT + (WAVE_RIGHT - WAVE_LEFT) * i / 100)) for i in range(101)]


def on_wave(x, y):
    half = WAVE_WIDTH / 2
    for (x0, y0), (x1, y1) in zip(WAVE_POINTS, WAVE_POINTS[1:]):
        if x1 < x - half or x0 > x + half:
            continue
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        if (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half:
            return True
    return False


def colour_at(x, y):
    """(r, g, b, a) of one sample, shapes painted back to front."""
    if not in_rounded_square(x, y):
        return (0, 0, 0, 0)
    if on_wave(x, y):
        return WAVE + (255,)
    if in_bar(x, y):
        return BAR + (255,)
    return BACKGROUND + (255,)


def png(pixels):
    size = int(math.isqrt(len(pixels)))
    rows = b"".join(b"\0" + bytes(c for p in pixels[r * size:(r + 1) * size] for c in p)
                    for r in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def raster(size, samples=6):
    scale = SIZE / size
    pixels = []
    for py in range(size):
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = colour_at((px + (sx + 0.5) / samples) * scale,
                                           (py + (sy + 0.5) / samples) * scale)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3]
            if alpha == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append(tuple(round(c / alpha) for c in total[:3])
                              + (round(alpha / samples ** 2),))
    return png(pixels)


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def svg():
    points = ["%.2f,%.2f" % point for point in WAVE_POINTS]
    bars = "\n".join(
        '  <rect x="%.1f" y="%.2f" width="%.1f" height="%.2f" rx="%.1f" fill="%s"/>'
        % (x - BAR_WIDTH / 2, top, BAR_WIDTH, bottom - top, BAR_WIDTH / 2, hex_colour(BAR))
        for x, top, bottom in BARS)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
            '  <rect width="128" height="128" rx="%g" fill="%s"/>\n'
            '%s\n'
            '  <polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n'
            '</svg>\n') % (CORNER, hex_colour(BACKGROUND), bars, " ".join(points),
                           hex_colour(WAVE), WAVE_WIDTH)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "ondara.svg").write_text(svg())
    for size in (48, 128):
        (OUT / ("ondara-%d.png" % size)).write_bytes(raster(size))
        print("wrote ondara-%d.png" % size)


if __name__ == "__main__":
    main()
