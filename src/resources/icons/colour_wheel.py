#!/usr/bin/env python3
"""Draws the colour wheel of the colour picker: 110 x 111 pixels, 8 bits with a 255-colour
table. The hue turns clockwise from red at three o'clock (screen coordinates, y down), the
saturation grows from the centre to the rim at 0.85 of the half width, lightness is 0.5;
the corners are white."""
import colorsys
import math
import struct
import sys

WIDTH, HEIGHT = 110, 111
HUES, RINGS = 36, 7            # 36 x 7 + grey + white = 254 colours


def main(out):
    table = [(255, 255, 255), (128, 128, 128)]
    for ring in range(1, RINGS + 1):
        for step in range(HUES):
            r, g, b = colorsys.hls_to_rgb(step / HUES, 0.5, ring / RINGS)
            table.append(tuple(int(c * 255 + 0.5) for c in (r, g, b)))
    while len(table) < 255:
        table.append((0, 0, 0))

    cx, cy = WIDTH / 2, WIDTH / 2
    radius = WIDTH * 0.85 / 2
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy) / radius
            if d > 1.0:
                row.append(0)
                continue
            ring = int(d * RINGS + 0.5)
            if ring == 0:
                row.append(1)
                continue
            hue = math.atan2(dy, dx) / (2 * math.pi)
            hue += 1.0 if hue < 0 else 0.0
            step = int(hue * HUES + 0.5) % HUES
            row.append(2 + (ring - 1) * HUES + step)
        row += b"\0" * ((-WIDTH) % 4)
        rows.append(bytes(row))

    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, sum(map(len, rows)),
                       7874, 7874, len(table), 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in table)
    offset = 14 + len(info) + len(palette)
    pixels = b"".join(reversed(rows))
    with open(out, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(info + palette + pixels)


if __name__ == "__main__":
    main(sys.argv[1])
