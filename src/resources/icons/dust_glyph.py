#!/usr/bin/env python3
"""Draws one picture of the dust and scratch removal dialog over the button-face grey:
dust_glyph.py OUT.bmp NAME

The buttons are 20 x 20; a name ending in "_off" is the button's inactive picture, drawn in
pale grey. The logo and the legend are wider."""
import os
import subprocess
import sys
import tempfile

INK = "#303030"
PALE = "#9a9a9a"
BLUE = "#2d62b8"
RED = "#d02020"
GREEN = "#2e8b3a"


def text(t, x, y, size, colour, weight="bold", anchor="middle"):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans, sans-serif" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{colour}">{t}</text>')


def sheet(c):
    return f'<rect x="3.5" y="3.5" width="13" height="13" fill="#ffffff" stroke="{c}"/>'


def specks(c, dots=((7, 8), (12, 7), (9, 12), (13, 13))):
    return ''.join(f'<circle cx="{x}" cy="{y}" r="1.3" fill="{c}"/>' for x, y in dots)


def button(name, c):
    """The level commands and switches, in colour `c`."""
    return {
        "level_new": sheet(c) + f'<path d="M10 6.5 V13.5 M6.5 10 H13.5" stroke="{c}" stroke-width="2"/>',
        "level_delete": sheet(c) + f'<path d="M6.5 10 H13.5" stroke="{c}" stroke-width="2"/>',
        "level_left": f'<path d="M13 4 L6 10 L13 16 Z" fill="{c}"/>',
        "level_right": f'<path d="M7 4 L14 10 L7 16 Z" fill="{c}"/>',
        "defaults": (f'<path d="M5 10 A5 5 0 1 0 7 6" fill="none" stroke="{c}" stroke-width="2"/>'
                     f'<path d="M4 3 L8 6 L4 8 Z" fill="{c}"/>'),
    }[name]


PICTURES = {
    "view_original": (20, 20, sheet(INK) + specks(INK)),
    "view_corrected": (20, 20, sheet(INK) + '<path d="M6 10 L9 13 L14 6" fill="none" stroke="%s" '
                       'stroke-width="2"/>' % GREEN),
    "view_defects": (20, 20, sheet(INK) + specks(RED)),
    "realtime_off": (20, 20, '<rect x="2.5" y="4.5" width="15" height="11" fill="none" stroke="%s"/>'
                     '<rect x="6.5" y="7.5" width="7" height="5" fill="none" stroke="%s" '
                     'stroke-dasharray="2 1"/>' % (INK, INK)),
    "realtime_on": (20, 20, '<rect x="2.5" y="4.5" width="15" height="11" fill="none" stroke="%s"/>'
                    '<rect x="6.5" y="7.5" width="7" height="5" fill="%s" stroke="%s"/>'
                    % (INK, "#f0c040", RED)),
    "mask_lasso": (20, 20, '<ellipse cx="10" cy="8.5" rx="7" ry="5" fill="none" stroke="%s" '
                   'stroke-width="1.5" stroke-dasharray="2.5 1.5"/><path d="M6 12 Q4 17 8 17" '
                   'fill="none" stroke="%s" stroke-width="1.5"/>' % (INK, INK)),
    "mask_polygon": (20, 20, '<path d="M3 15 L6 4 L16 6 L14 16 Z" fill="none" stroke="%s" '
                     'stroke-width="1.5" stroke-dasharray="2.5 1.5"/>' % INK),
    "mask_brush": (20, 20, '<path d="M14 3 L17 6 L9 14 L6 11 Z" fill="%s"/><path d="M6 12 L8 14 '
                   'Q6 18 2 18 Q4 15 6 12 Z" fill="%s"/>' % (INK, BLUE)),
    "expert_off": (20, 20, text("E", 10, 15, 12, PALE)),
    "expert_on": (20, 20, '<circle cx="10" cy="10" r="8" fill="%s"/>' % BLUE
                  + text("E", 10, 14.5, 11, "#ffffff")),
    "logo": (80, 22, text("WPX", 40, 16, 14, BLUE)),
    "logo_infrared": (80, 22, text("iWPX", 40, 16, 14, RED)),
    "legend": (92, 16, '<rect x="2" y="4" width="8" height="8" fill="%s"/>' % RED
               + text("Defects", 14, 12.5, 10, INK, "normal", "start")),
}


def picture(name):
    if name in PICTURES:
        return PICTURES[name]
    off = name.endswith("_off")
    base = name[:-4] if off else name
    return 20, 20, button(base, PALE if off else INK)


def main(out, name):
    width, height, body = picture(name)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">' + body + '</svg>')
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                        "render-glyph")
    with tempfile.TemporaryDirectory() as work:
        src = os.path.join(work, name + ".svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run([sys.executable, tool, "bitmap", src, out, "--size", f"{width}x{height}"],
                       check=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
