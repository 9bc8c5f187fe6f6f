#!/usr/bin/env python3
"""Draws the file browser's refresh icon: a 120 x 120 PNG of a dark circular arrow on a
transparent background (4 x 4 supersampled edges). Writes resources/binary/refresh_icon.png
unless another path is given. Needs only the Python standard library."""
import math
import struct
import sys
import zlib

SIZE = 120
SUPER = 4
CENTRE = SIZE / 2.0
OUTER, INNER = 46.0, 32.0
GAP_START, GAP_END = math.radians(-75.0), math.radians(-15.0)  # the open part of the ring
COLOUR = (0x30, 0x30, 0x30)


def inside_ring(x, y):
    dx, dy = x - CENTRE, y - CENTRE
    r = math.hypot(dx, dy)
    if r < INNER or r > OUTER:
        return False
    a = math.atan2(dy, dx)
    return not (GAP_START <= a <= GAP_END)


def arrow_head():
    # A triangle at the ring's end at GAP_START, pointing along the turning direction.
    a = GAP_START
    mid = (OUTER + INNER) / 2.0
    half = (OUTER - INNER) * 1.05
    base = (CENTRE + mid * math.cos(a), CENTRE + mid * math.sin(a))
    radial = (math.cos(a), math.sin(a))
    tangent = (math.sin(a), -math.cos(a))  # towards decreasing angle
    p1 = (base[0] + radial[0] * half, base[1] + radial[1] * half)
    p2 = (base[0] - radial[0] * half, base[1] - radial[1] * half)
    tip = (base[0] - tangent[0] * half * 1.3, base[1] - tangent[1] * half * 1.3)
    return p1, p2, tip


def inside_triangle(p, tri):
    (x1, y1), (x2, y2), (x3, y3) = tri
    def side(ax, ay, bx, by):
        return (p[0] - bx) * (ay - by) - (ax - bx) * (p[1] - by)
    d1, d2, d3 = side(x1, y1, x2, y2), side(x2, y2, x3, y3), side(x3, y3, x1, y1)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def render():
    tri = arrow_head()
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type none
        for px in range(SIZE):
            hits = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = px + (sx + 0.5) / SUPER
                    y = py + (sy + 0.5) / SUPER
                    if inside_ring(x, y) or inside_triangle((x, y), tri):
                        hits += 1
            alpha = round(255 * hits / (SUPER * SUPER))
            row += bytes(COLOUR) + bytes([alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "resources/binary/refresh_icon.png"
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
