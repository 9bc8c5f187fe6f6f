#!/usr/bin/env python3
"""Draws the equalizer's filter-kind icons into resources/binary/.

Eight 285 x 105 RGBA PNGs, one per filter kind (1 Low Cut ... 8 All Pass): the kind's magnitude
response over a logarithmic frequency axis as an antialiased black line on a transparent ground
(the All Pass icon adds its phase as a thinner line). Standard library only; the output is
byte-identical on every run (no timestamps, fixed compression).

    python3 tools/generate_filter_kind_icons.py [output folder]
"""

import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 285, 105
MARGIN_X, MARGIN_Y = 10, 12
TOP_DB, BOTTOM_DB = 14.0, -26.0
LINE_WIDTH = 4.0
THIN_LINE_WIDTH = 2.0

# Octaves from the centre frequency, across the drawing width.
OCTAVE_SPAN = 9.0
SHELF_GAIN_DB = 14.0
BELL_GAIN_DB = 14.0


def octaves_at(column):
    """Octaves from the centre of the frequency axis at the drawing column 0 .. 1."""
    return (column - 0.5) * OCTAVE_SPAN


def db(magnitude):
    return 20.0 * math.log10(max(magnitude, 1e-6))


def second_order_low_cut(o):
    r = 2.0 ** o
    return db(r * r / math.sqrt(1.0 + r ** 4))


def second_order_high_cut(o):
    r = 2.0 ** o
    return db(1.0 / math.sqrt(1.0 + r ** 4))


def shelf(o, rising):
    step = 1.0 / (1.0 + math.exp(-1.6 * o))
    return SHELF_GAIN_DB * (step if rising else 1.0 - step)


def bell(o):
    return BELL_GAIN_DB * math.exp(-(o * o) / (2.0 * 0.55 * 0.55))


def band_pass(o):
    r = 2.0 ** o
    q = 1.2
    return db(1.0 / math.sqrt(1.0 + q * q * (r - 1.0 / r) ** 2))


def band_stop(o):
    r = 2.0 ** o
    q = 1.4
    numerator = abs(1.0 - r * r)
    return db(numerator / math.sqrt((1.0 - r * r) ** 2 + (r / q) ** 2))


def all_pass_phase_as_db(o):
    """The phase of a second-order all-pass, 0 to -360 degrees, drawn over the gain range."""
    r = 2.0 ** o
    q = 0.8
    phase = -2.0 * math.atan2(r / q, 1.0 - r * r)
    return TOP_DB - 4.0 + (phase / (2.0 * math.pi)) * (TOP_DB - BOTTOM_DB - 8.0)


KINDS = [
    ("filter_kind_1_low_cut.png", [(second_order_low_cut, LINE_WIDTH)]),
    ("filter_kind_2_low_shelf.png", [(lambda o: shelf(o, False), LINE_WIDTH)]),
    ("filter_kind_3_bell.png", [(bell, LINE_WIDTH)]),
    ("filter_kind_4_high_shelf.png", [(lambda o: shelf(o, True), LINE_WIDTH)]),
    ("filter_kind_5_high_cut.png", [(second_order_high_cut, LINE_WIDTH)]),
    ("filter_kind_6_band_pass.png", [(band_pass, LINE_WIDTH)]),
    ("filter_kind_7_band_stop.png", [(band_stop, LINE_WIDTH)]),
    ("filter_kind_8_all_pass.png", [(lambda o: 0.0, LINE_WIDTH), (all_pass_phase_as_db, THIN_LINE_WIDTH)]),
]


def y_of(level_db):
    level_db = min(TOP_DB, max(BOTTOM_DB, level_db))
    return MARGIN_Y + (TOP_DB - level_db) / (TOP_DB - BOTTOM_DB) * (HEIGHT - 1 - 2 * MARGIN_Y)


def polyline(response):
    """One point per pixel column inside the margins."""
    points = []
    columns = WIDTH - 2 * MARGIN_X
    for i in range(columns + 1):
        t = i / columns
        points.append((MARGIN_X + t * columns, y_of(response(octaves_at(t)))))
    return points


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length_squared = dx * dx + dy * dy
    t = 0.0 if length_squared == 0.0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length_squared))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def draw(lines):
    """Coverage 0 .. 1 per pixel: a line of the given width with a one-pixel soft edge."""
    coverage = [[0.0] * WIDTH for _ in range(HEIGHT)]
    for response, width in lines:
        half = width / 2.0
        points = polyline(response)
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            x0 = max(0, int(math.floor(min(ax, bx) - half - 1)))
            x1 = min(WIDTH - 1, int(math.ceil(max(ax, bx) + half + 1)))
            y0 = max(0, int(math.floor(min(ay, by) - half - 1)))
            y1 = min(HEIGHT - 1, int(math.ceil(max(ay, by) + half + 1)))
            for y in range(y0, y1 + 1):
                row = coverage[y]
                for x in range(x0, x1 + 1):
                    d = distance_to_segment(x + 0.5, y + 0.5, ax, ay, bx, by)
                    a = max(0.0, min(1.0, half + 0.5 - d))
                    if a > row[x]:
                        row[x] = a
    return coverage


def png(coverage):
    raw = bytearray()
    for row in coverage:
        raw.append(0)  # no filter
        for a in row:
            raw += bytes((0, 0, 0, int(round(a * 255.0))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "binary")
    for name, lines in KINDS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(draw(lines)))


if __name__ == "__main__":
    main()
