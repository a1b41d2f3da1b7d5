#!/usr/bin/env python3
"""Draws the pictures of the calibration dialogs as 24-bit bitmaps:
   target_picture.py OUT.bmp it8|camera|proof

it8: the IT8 target, twelve rows of colour patches above the grey strip, with its barcode;
camera: the camera target, ten rows of fourteen patches on black; proof: a printed proof
sheet with its media wedge."""
import colorsys
import struct
import sys

FACE = (0xC0, 0xC0, 0xC0)


def write_bmp(path, width, height, pixel):
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + rows)


def hue_patch(row, column, rows, columns):
    """A patch colour that runs through the hues along a row and lightness down the rows."""
    h = column / columns
    light = 0.25 + 0.55 * (row / max(1, rows - 1))
    sat = 0.55 + 0.35 * ((row + column) % 3) / 2
    r, g, b = colorsys.hls_to_rgb(h, light, sat)
    return (int(r * 255), int(g * 255), int(b * 255))


def grey(level):
    return (level, level, level)


def it8(x, y, cell=4, margin=3):
    """24 x 16 cells of `cell` pixels inside a face-grey margin, barcode below."""
    cx, cy = (x - margin) // cell, (y - margin) // cell
    if x < margin or y < margin or cx >= 24:
        return FACE
    if cy >= 16:
        # The barcode strip under the right half.
        if cy == 16 and 13 <= cx < 23 and (x * 7 // 3) % 3:
            return grey(20)
        return FACE
    inside = (x - margin) % cell != 0 and (y - margin) % cell != 0
    if not inside:
        return grey(235)
    if cy >= 14:
        return grey(int(255 - cx * 255 / 23))
    if cy == 0 or cy == 13 or cx == 0 or cx == 23:
        return grey(235)
    return hue_patch(cy - 1, cx - 1, 12, 22)


def camera(x, y, cell=6, margin=3):
    """14 x 10 patches on black, the last row a grey scale."""
    cx, cy = (x - margin) // cell, (y - margin) // cell
    if x < margin or y < margin or cx >= 14 or cy >= 10:
        return FACE
    gap = (x - margin) % cell == 0 or (y - margin) % cell == 0
    if gap:
        return grey(10)
    if cy == 9:
        return grey(int(245 - cx * 230 / 13))
    return hue_patch(cy, cx, 9, 14)


def proof(x, y):
    """A sheet with a picture and, at its foot, a media wedge of CMYK steps."""
    if x < 4 or x >= 44 or y < 1 or y >= 35:
        return FACE
    if x == 4 or x == 43 or y == 1 or y == 34:
        return grey(90)
    if 8 <= x < 40 and 4 <= y < 22:
        r, g, b = colorsys.hls_to_rgb((x - 8) / 32, 0.3 + (y - 4) / 45, 0.6)
        return (int(r * 255), int(g * 255), int(b * 255))
    if 25 <= y < 31 and 8 <= x < 40:
        inks = [(0, 160, 220), (220, 0, 130), (250, 220, 0), (30, 30, 30)]
        step = (x - 8) // 2
        ink = inks[step // 4]
        strength = (step % 4 + 1) / 4
        return tuple(int(255 - (255 - c) * strength) for c in ink)
    return grey(250)


def main():
    out, kind = sys.argv[1], sys.argv[2]
    if kind == "it8":
        write_bmp(out, 102, 74, it8)
    elif kind == "camera":
        write_bmp(out, 90, 66, camera)
    elif kind == "proof":
        write_bmp(out, 48, 36, proof)
    else:
        raise SystemExit(f"unknown picture {kind}")


if __name__ == "__main__":
    main()
