#!/usr/bin/env python3
"""Draws the program's artwork (icons, cursor, pictures) as small pixel
images and writes them in the Windows resource formats. The images are ours:
run this script to make them again after a change.

    python3 scripts/art.py            # writes every image into the source tree
"""
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Canvas:
    """An RGBA canvas with anti-aliased shape filling by supersampling."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(self, inside, color, samples=4):
        """Fills the pixels where inside(x, y) holds, x and y in 0..1."""
        n = self.size
        for row in range(n):
            for col in range(n):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        x = (col + (sx + 0.5) / samples) / n
                        y = (row + (sy + 0.5) / samples) / n
                        if inside(x, y):
                            hits += 1
                if hits:
                    self.blend(col, row, color, hits / (samples * samples))

    def blend(self, col, row, color, coverage):
        r, g, b = color[:3]
        a = (color[3] if len(color) > 3 else 255) / 255 * coverage
        pr, pg, pb, pa = self.px[row][col]
        pa /= 255
        out_a = a + pa * (1 - a)
        if out_a == 0:
            return
        mix = lambda c, p: (c * a + p * pa * (1 - a)) / out_a
        self.px[row][col] = (round(mix(r, pr)), round(mix(g, pg)), round(mix(b, pb)),
                             round(out_a * 255))


def bmp_rows_bgra(canvas):
    rows = []
    for row in reversed(canvas.px):  # bottom-up
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in row))
    return b"".join(rows)


def and_mask(canvas, opaque=lambda p: p[3] >= 128):
    n = canvas.size
    stride = ((n + 31) // 32) * 4
    out = b""
    for row in reversed(canvas.px):
        bits = bytearray(stride)
        for col, p in enumerate(row):
            if not opaque(p):
                bits[col // 8] |= 0x80 >> (col % 8)
        out += bytes(bits)
    return out


def dib32(canvas):
    n = canvas.size
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + bmp_rows_bgra(canvas) + and_mask(canvas)


def write_ico(path, canvases):
    entries, images = [], []
    offset = 6 + 16 * len(canvases)
    for c in canvases:
        data = dib32(c)
        n = c.size % 256
        entries.append(struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset))
        images.append(data)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(canvases)) + b"".join(entries) + b"".join(images))


def write_mono_cur(path, rows, hot_x, hot_y):
    """rows: 32 strings of 32 characters: '#' black, 'o' white, ' ' transparent."""
    n = 32
    stride = 4
    xor_bits, and_bits = b"", b""
    for line in reversed(rows):
        x = bytearray(stride)
        a = bytearray(stride)
        for col, ch in enumerate(line.ljust(n)):
            if ch == "o":
                x[col // 8] |= 0x80 >> (col % 8)
            elif ch == " ":
                a[col // 8] |= 0x80 >> (col % 8)
        xor_bits += bytes(x)
        and_bits += bytes(a)
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    data = header + palette + xor_bits + and_bits
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", n, n, 2, 0, hot_x, hot_y, len(data), 22))
        f.write(data)


def write_bmp24(path, canvas, background):
    """A 24-bit BMP with the canvas blended over a solid background."""
    n = canvas.size
    stride = (n * 3 + 3) & ~3
    pixels = b""
    for row in reversed(canvas.px):
        line = b""
        for (r, g, b, a) in row:
            k = a / 255
            br, bg, bb = background
            line += struct.pack("BBB", round(b * k + bb * (1 - k)), round(g * k + bg * (1 - k)),
                                round(r * k + br * (1 - k)))
        pixels += line + b"\0" * (stride - n * 3)
    header = struct.pack("<IiiHHIIiiII", 40, n, n, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels)


# --- the program icon: a round blue badge with a white waste bin and a spark --

def in_round_rect(x, y, l, t, r, b, rad):
    if x < l or x > r or y < t or y > b:
        return False
    cx = min(max(x, l + rad), r - rad)
    cy = min(max(y, t + rad), b - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def draw_program_icon(size):
    c = Canvas(size)
    c.fill(lambda x, y: (x - .5) ** 2 + (y - .5) ** 2 <= .48 ** 2, (30, 90, 170))
    c.fill(lambda x, y: (x - .5) ** 2 + (y - .5) ** 2 <= .40 ** 2 and y < .5, (50, 115, 195))
    # bin body: a trapezoid
    def body(x, y):
        if y < .40 or y > .80:
            return False
        half = .19 - (y - .40) * .12
        return abs(x - .5) <= half
    c.fill(body, (250, 250, 250))
    # lid and handle
    c.fill(lambda x, y: in_round_rect(x, y, .27, .31, .73, .37, .02), (250, 250, 250))
    c.fill(lambda x, y: in_round_rect(x, y, .43, .25, .57, .30, .02), (250, 250, 250))
    # ribs
    for rx in (.43, .5, .57):
        c.fill(lambda x, y, rx=rx: abs(x - rx) < .018 and .45 < y < .75, (30, 90, 170))
    return c


# --- a shield with a mark, for the update dialogs ---------------------------

def in_shield(x, y):
    if y < .08 or y > .94 or x < .14 or x > .86:
        return False
    if y < .55:
        return True
    # lower part narrows to a point at (0.5, 0.94)
    half = .36 * math.sqrt(max(0.0, 1 - ((y - .55) / .39) ** 2))
    return abs(x - .5) <= half


def draw_shield(size, rim, face, mark):
    c = Canvas(size)
    c.fill(in_shield, rim)
    c.fill(lambda x, y: in_shield(.5 + (x - .5) / .84, .5 + (y - .52) / .84), face)
    if mark == "check":
        def check(x, y):
            def seg(ax, ay, bx, by, w):
                dx, dy = bx - ax, by - ay
                t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= w * w
            return seg(.32, .50, .45, .64, .06) or seg(.45, .64, .70, .34, .06)
        c.fill(check, (255, 255, 255))
    else:
        c.fill(lambda x, y: in_round_rect(x, y, .45, .22, .55, .58, .04), (255, 255, 255))
        c.fill(lambda x, y: (x - .5) ** 2 + (y - .70) ** 2 <= .06 ** 2, (255, 255, 255))
    return c


def main():
    write_ico(os.path.join(ROOT, "app", "Dustraven.ico"),
              [draw_program_icon(16), draw_program_icon(32), draw_program_icon(48)])
    for name, fn in EXTRA:
        fn()
    return 0


# Further images register themselves here: (name, function that writes it).
EXTRA = []

if __name__ == "__main__":
    sys.exit(main())
