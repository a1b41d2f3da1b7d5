#!/usr/bin/env python3
"""Draws the colour circle of the global colour correction: 158 x 128 pixels, 24 bits. A
circle of radius 50 around the centre holds the hues (red to the right, turning clockwise
on the screen: yellow below right, cyan to the left) at a saturation growing from grey in
the centre to full on the rim, lightness 0.5; the corners around it are the light grey of a
dialog, darker towards the circle."""
import colorsys
import math
import struct
import sys

WIDTH, HEIGHT, RADIUS = 158, 128, 50.0


def main(out):
    cx, cy = WIDTH / 2, HEIGHT / 2
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy) / RADIUS
            if d > 1.0:
                shade = int(236 - 24 * math.exp(-(d - 1.0) * 3))
                row += bytes((shade, shade, shade))
                continue
            hue = math.atan2(dy, dx) / (2 * math.pi)
            hue += 1.0 if hue < 0 else 0.0
            r, g, b = colorsys.hls_to_rgb(hue, 0.5, d)
            row += bytes((int(b * 255 + 0.5), int(g * 255 + 0.5), int(r * 255 + 0.5)))
        row += b"\0" * ((-len(row)) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    offset = 14 + len(info)
    with open(out, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(info + pixels)


if __name__ == "__main__":
    main(sys.argv[1])
