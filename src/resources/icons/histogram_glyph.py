#!/usr/bin/env python3
"""Draws the glyphs of the histogram dialog as 8-bit bitmaps over the button face (#c0c0c0,
which loading with mapped 3D colours turns into the system's face colour):
  bar_levels, bar_ink   the 256 x 16 gradient bars under the histogram (black to white, and
                        white to black for the ink display)
  marker_<kind>         13 x 7 markers: shadow, highlight, midtone (pointing down, over the
                        histogram) and range, compression (pointing up and down at the bar)
  scale                 the 7 x 13 marker of the vertical scale, pointing left
  mode_normal, mode_log the midtone-mode button faces "N" and "L", 16 x 16
  log_off, log_on       the logarithmic-scale button faces, 16 x 16
Called as: histogram_glyph.py <out.bmp> <kind>"""
import struct
import sys

FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (64, 64, 64)

GLYPHS = {
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
}


def triangle(width, height, fill, down):
    grid = [[FACE] * width for _ in range(height)]
    cx = width // 2
    for y in range(height):
        half = y if down is False else height - 1 - y
        for x in range(cx - half, cx + half + 1):
            if 0 <= x < width:
                edge = x in (cx - half, cx + half) or (half == height - 1)
                grid[y][x] = BLACK if edge else fill
    return grid


def left_triangle(width, height, fill):
    grid = [[FACE] * width for _ in range(height)]
    cy = height // 2
    for x in range(width):
        half = x
        for y in range(cy - half, cy + half + 1):
            if 0 <= y < height:
                edge = y in (cy - half, cy + half) or x == width - 1
                grid[y][x] = BLACK if edge else fill
    return grid


def letter(ch):
    grid = [[FACE] * 16 for _ in range(16)]
    for y, row in enumerate(GLYPHS[ch]):
        for x, c in enumerate(row):
            if c == "X":
                grid[4 + y][5 + x] = grid[4 + y][6 + x] if False else BLACK
    return grid


def log_face(on):
    grid = [[FACE] * 16 for _ in range(16)]
    import math
    for x in range(2, 14):
        t = (x - 2) / 11
        v = math.log(1 + 9 * t) / math.log(10) if on else t
        y = int(round(13 - v * 10))
        for yy in range(y, 14):
            grid[yy][x] = DARK if yy == y else (128, 128, 128)
    for x in range(1, 15):
        grid[14][x] = BLACK
    for y in range(1, 15):
        grid[y][1] = BLACK
    return grid


def draw(kind):
    if kind in ("bar_levels", "bar_ink"):
        rows = []
        for _ in range(16):
            rows.append([(v, v, v) for v in (range(256) if kind == "bar_levels" else range(255, -1, -1))])
        return rows
    if kind == "marker_shadow":
        return triangle(13, 7, BLACK, True)
    if kind == "marker_highlight":
        return triangle(13, 7, WHITE, True)
    if kind == "marker_midtone":
        return triangle(13, 7, (128, 128, 128), True)
    if kind == "marker_range":
        return triangle(13, 7, WHITE, False)
    if kind == "marker_compression":
        return triangle(13, 7, (128, 128, 128), True)
    if kind == "scale":
        return left_triangle(7, 13, WHITE)
    if kind == "mode_normal":
        return letter("N")
    if kind == "mode_log":
        return letter("L")
    if kind in ("log_off", "log_on"):
        return log_face(kind == "log_on")
    raise SystemExit("unknown glyph " + kind)


def write(out, grid):
    height, width = len(grid), len(grid[0])
    table = []
    index = {}
    rows = []
    for row in grid:
        line = bytearray()
        for px in row:
            if px not in index:
                index[px] = len(table)
                table.append(px)
            line.append(index[px])
        line += b"\0" * ((-width) % 4)
        rows.append(bytes(line))
    if len(table) > 256:
        raise SystemExit("too many colours")
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, sum(map(len, rows)),
                       2835, 2835, len(table), 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in table)
    offset = 14 + len(info) + len(palette)
    pixels = b"".join(reversed(rows))
    with open(out, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(info + palette + pixels)


if __name__ == "__main__":
    write(sys.argv[1], draw(sys.argv[2]))
