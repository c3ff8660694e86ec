#!/usr/bin/env python3
"""Draws the program icon (ui/Quellspur.ico): a white magnifying glass over a
red virus dot on a blue tile, at 16, 24, 32, 48 and 64 pixels, 32-bit with alpha.
Usage: make-icon.py OUTPUT.ico"""
import math
import struct
import sys

BLUE_TOP, BLUE_BOTTOM = (0x2E, 0x7B, 0xD6), (0x14, 0x45, 0x8C)
WHITE, RED = (0xFF, 0xFF, 0xFF), (0xD9, 0x2B, 0x2B)
SIZES = (16, 24, 32, 48, 64)
SAMPLES = 4  # per axis, for smooth edges


def in_tile(x, y):
    margin, radius = 0.03, 0.18
    lo, hi = margin + radius, 1 - margin - radius
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and margin <= x <= 1 - margin and margin <= y <= 1 - margin


def near_segment(x, y, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width


def colour_at(x, y):
    """The colour of one sample point (x, y in 0..1, y downwards), or None outside."""
    if not in_tile(x, y):
        return None
    r = math.hypot(x - 0.42, y - 0.42)
    if 0.19 <= r <= 0.28 or near_segment(x, y, 0.62, 0.62, 0.83, 0.83, 0.07):
        return WHITE
    if r <= 0.11:
        return RED
    return tuple(round(a + (b - a) * y) for a, b in zip(BLUE_TOP, BLUE_BOTTOM))


def render(size):
    """Rows top to bottom of (b, g, r, a) pixels."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total, hits = [0, 0, 0], 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        hits += 1
                        total = [t + v for t, v in zip(total, c)]
            if hits:
                r, g, b = (round(t / hits) for t in total)
                row.append((b, g, r, round(255 * hits / SAMPLES ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap(size):
    """One icon image: BITMAPINFOHEADER, 32-bit colour bottom-up, then the AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes(v for px in row for v in px) for row in reversed(rows))
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main(path):
    images = [bitmap(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
