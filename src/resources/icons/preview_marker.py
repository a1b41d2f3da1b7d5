#!/usr/bin/env python3
"""Draws a 15 x 15 marker of the preview, black on white (the black pixels are the marker
and its mask): a cross-hair in a ring for the fixed measuring points, a plain cross for the
mid-tone pipettes; with a number, its digit sits in the top-left corner.
Arguments: the output file, "ring" or "cross", and the number (0 for none)."""
import math
import struct
import sys

SIZE = 15
# 3 x 5 digits, one string per row.
DIGITS = {
    1: ["010", "110", "010", "010", "111"],
    2: ["111", "001", "111", "100", "111"],
    3: ["111", "001", "011", "001", "111"],
    4: ["101", "101", "111", "001", "001"],
}


def marker(kind, number):
    black = set()
    c = SIZE // 2
    for i in range(SIZE):
        if kind == "ring" and 4 <= abs(i - c) <= 7:
            continue  # the cross-hair stops at the ring and leaves the centre free
        if kind == "ring" and abs(i - c) <= 1:
            continue
        black.add((c, i))
        black.add((i, c))
    if kind == "ring":
        for a in range(360):
            x = c + 4.5 * math.cos(math.radians(a))
            y = c + 4.5 * math.sin(math.radians(a))
            black.add((int(round(x)), int(round(y))))
    if number in DIGITS:
        for row, bits in enumerate(DIGITS[number]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    black.add((col, row))
    return black


def write_bmp(out, black):
    stride = (SIZE * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up rows
        row = bytearray()
        for x in range(SIZE):
            v = 0 if (x, y) in black else 255
            row += bytes((v, v, v))
        row += bytes(stride - len(row))
        pixels += row
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(out, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)))
        f.write(header)
        f.write(pixels)


if __name__ == "__main__":
    write_bmp(sys.argv[1], marker(sys.argv[2], int(sys.argv[3])))
