#!/usr/bin/env python3
"""Draws the print layout's pictures as bitmaps:
  print_glyph.py OUT.bmp NAME

NAME is a tool of the page window's column (22 x 22 over the button-face grey, which
loading maps to the system colour), its "_off" twin drawn in grey for a disabled tool, the
logo, a part of the page-number strip (a page box, the current page's box, the arrows) or
the resolution slider's track. Each picture is a few SVG shapes, rendered by the shared glyph tool."""
import os
import re
import subprocess
import sys
import tempfile

INK = "#2b2b2b"
BLUE = "#2d62b8"
RED = "#c03028"
GREEN = "#2e8b3a"
AMBER = "#d08a10"
PAPER = "#fdfdf8"
SKY = "#9cb8e0"
FACE = "#c0c0c0"
PRESSED = "#9a9a9a"


def photo(x, y, w, h):
    return (f'<rect x="{x + .5}" y="{y + .5}" width="{w - 1}" height="{h - 1}" fill="{SKY}" stroke="{INK}"/>'
            f'<path d="M{x + 1} {y + h - 1} L{x + w * .4} {y + h * .45} L{x + w * .62} {y + h * .7} '
            f'L{x + w * .78} {y + h * .55} L{x + w - 1} {y + h - 1} Z" fill="{GREEN}"/>')


def place():
    return photo(2, 4, 13, 11) + (f'<path d="M16 12 V21 M11.5 16.5 H20.5" stroke="{GREEN}" '
                                  'stroke-width="2.6"/>')


def place_slot():
    return (f'<rect x="2.5" y="4.5" width="13" height="11" fill="{PAPER}" stroke="{INK}" '
            'stroke-dasharray="2 1.5"/>'
            f'<path d="M16 12 V21 M11.5 16.5 H20.5" stroke="{GREEN}" stroke-width="2.6"/>')


def remove():
    return photo(2, 4, 13, 11) + (f'<path d="M12.5 12.5 L20 20 M20 12.5 L12.5 20" stroke="{RED}" '
                                  'stroke-width="2.6"/>')


def turn(quarter):
    # A picture with its top edge marked, turned by quarter turns, and the turning arrow.
    body = (f'<g transform="rotate({90 * quarter} 11 11)">{photo(6, 7, 10, 8)}'
            f'<rect x="6" y="5" width="10" height="2" fill="{AMBER}"/></g>')
    return body + (f'<path d="M3.5 9 A8 8 0 0 1 16 3.5" stroke="{BLUE}" stroke-width="1.8" fill="none"/>'
                   f'<path d="M14 1 L18.5 3.8 L14.3 6.8 Z" fill="{BLUE}"/>')


def flip(vertical, on):
    back = f'<rect x="1" y="1" width="20" height="20" fill="{PRESSED}"/>' if on else ""
    if vertical:
        shapes = (f'<path d="M4 9.5 L11 2.5 L18 9.5 Z" fill="{BLUE if on else PAPER}" stroke="{INK}"/>'
                  f'<path d="M4 12.5 L11 19.5 L18 12.5 Z" fill="{PAPER if on else BLUE}" stroke="{INK}"/>'
                  f'<path d="M1 11 H21" stroke="{INK}" stroke-dasharray="2 1"/>')
    else:
        shapes = (f'<path d="M9.5 4 L2.5 11 L9.5 18 Z" fill="{BLUE if on else PAPER}" stroke="{INK}"/>'
                  f'<path d="M12.5 4 L19.5 11 L12.5 18 Z" fill="{PAPER if on else BLUE}" stroke="{INK}"/>'
                  f'<path d="M11 1 V21" stroke="{INK}" stroke-dasharray="2 1"/>')
    return back + shapes


def page(inner):
    return f'<rect x="3.5" y="1.5" width="15" height="19" fill="{PAPER}" stroke="{INK}"/>' + inner


def centre():
    return page(photo(7, 8, 8, 6) + f'<path d="M11 3 V6 M11 16 V19 M5 11 H7 M15 11 H17" stroke="{RED}"/>')


def fit():
    return page(photo(5, 3, 12, 16))


def crop(on):
    back = f'<rect x="1" y="1" width="20" height="20" fill="{PRESSED}"/>' if on else ""
    return back + photo(5, 5, 12, 12) + (f'<path d="M5 1 V17 H21 M1 5 H17 V21" stroke="{INK if on else RED}" '
                                         'stroke-width="1.6" fill="none"/>')


def text(on):
    back = f'<rect x="1" y="1" width="20" height="20" fill="{PRESSED}"/>' if on else ""
    return back + (f'<rect x="2.5" y="2.5" width="17" height="17" fill="{PAPER}" stroke="{INK}" '
                   'stroke-dasharray="2 1.5"/>'
                   f'<path d="M6 6.5 H16 M11 6.5 V17" stroke="{BLUE}" stroke-width="2.6"/>')


def stack(up):
    arrow = ('<path d="M17 14 V4 M13.5 7.5 L17 3.5 L20.5 7.5" ' if up else
             '<path d="M17 3 V13 M13.5 9.5 L17 13.5 L20.5 9.5" ')
    return (f'<rect x="1.5" y="8.5" width="10" height="8" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="4.5" y="11.5" width="10" height="8" fill="{SKY if up else PAPER}" stroke="{INK}"/>'
            + (f'<rect x="1.5" y="8.5" width="10" height="8" fill="{SKY}" stroke="{INK}"/>' if not up else "")
            + arrow + f'stroke="{GREEN}" stroke-width="2" fill="none"/>')


def letter(char, colour):
    return (f'<circle cx="11" cy="11" r="8.5" fill="{PAPER}" stroke="{colour}" stroke-width="1.6"/>'
            f'<text x="11" y="15.5" text-anchor="middle" font-family="DejaVu Sans, sans-serif" '
            f'font-size="12" font-weight="bold" fill="{colour}">{char}</text>')


def help_document():
    return page(f'<text x="11" y="16" text-anchor="middle" font-family="DejaVu Sans, sans-serif" '
                f'font-size="12" font-weight="bold" fill="{BLUE}">?</text>')


def layout_file():
    return (f'<path d="M3.5 1.5 H14 L18.5 6 V20.5 H3.5 Z" fill="{PAPER}" stroke="{INK}"/>'
            f'<path d="M14 1.5 V6 H18.5" fill="none" stroke="{INK}"/>' + photo(6, 9, 7, 5)
            + f'<rect x="13" y="13" width="4" height="5" fill="{SKY}" stroke="{INK}" stroke-width=".6"/>')


def frame():
    return (f'<rect x="2" y="3" width="18" height="16" fill="{AMBER}" stroke="{INK}"/>' + photo(5, 6, 12, 10))


def folder_up():
    return (f'<path d="M2.5 6.5 H8 L10 8.5 H19.5 V18.5 H2.5 Z" fill="{AMBER}" stroke="{INK}"/>'
            f'<path d="M11 17 V10 M8 13 L11 9.5 L14 13" stroke="{INK}" stroke-width="1.8" fill="none"/>')


def logo():
    return (f'<rect x="7" y="1.5" width="10" height="6" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="2.5" y="7.5" width="19" height="7" rx="1.5" fill="{BLUE}" stroke="{INK}"/>'
            f'<rect x="6" y="12.5" width="12" height="6" fill="{PAPER}" stroke="{INK}"/>'
            f'<circle cx="18.5" cy="10" r="1" fill="{AMBER}"/>')


def strip_box(current):
    # The page number is written on it: white for other pages (its inside flood-filled when
    # hovered), dark for the current one.
    fill, edge = ("#464646", "#1e1e1e") if current else ("#ffffff", "#7a7a7a")
    return (f'<rect x="0.5" y="0.5" width="21" height="17" fill="{fill}" stroke="{edge}" '
            'shape-rendering="crispEdges"/>')


def strip_arrow(left):
    tip = "M3 9 L9 4 L9 14 Z" if left else "M9 9 L3 4 L3 14 Z"
    return f'<path d="{tip}" fill="{INK}"/>'


def slider_track(width):
    # A sunken groove between the knob's end positions, ticks where the resolution steps lie.
    half = 3.5
    usable = width - 7
    ticks = "".join(f'<path d="M{half + usable * p:.1f} 11 V14" stroke="#6a6a6a"/>'
                    for p in (0, .25, .75, .9, 1))
    return (f'<rect x="{half}" y="4" width="{usable}" height="4" fill="#ffffff" '
            'shape-rendering="crispEdges"/>'
            f'<path d="M{half} 8 V4 H{width - half}" stroke="#808080" fill="none" '
            'shape-rendering="crispEdges"/>'
            f'<path d="M{half + 1} 7 H{width - half - 1}" stroke="#404040" '
            'shape-rendering="crispEdges"/>' + ticks)


def element():
    # A label with its hole, tied on: the image-text dialog's meta elements.
    return (f'<path d="M1.5 5.5 L5.5 1.5 H14.5 V9.5 H5.5 Z" fill="{PAPER}" stroke="{BLUE}"/>'
            f'<circle cx="5" cy="5.5" r="1.2" fill="{BLUE}"/>'
            f'<path d="M8 4 H12.5 M8 7 H11" stroke="{INK}"/>'
            f'<path d="M4 6.5 Q2 11 6.5 14.5" stroke="{INK}" fill="none"/>')


# The other pictures of the page window and the panel: name -> (width, height, body).
PARTS = {
    "strip_box": (22, 18, lambda: strip_box(False)),
    "strip_current": (22, 18, lambda: strip_box(True)),
    "strip_left": (12, 18, lambda: strip_arrow(True)),
    "strip_right": (12, 18, lambda: strip_arrow(False)),
    "slider_track": (160, 14, lambda: slider_track(160)),
    "element": (16, 16, element),
}

TOOLS = {
    "place": place, "place_slot": place_slot, "remove": remove,
    "turn_0": lambda: turn(0), "turn_1": lambda: turn(1), "turn_2": lambda: turn(2),
    "turn_3": lambda: turn(3), "turn": lambda: turn(0),
    "flip_v": lambda: flip(True, False), "flip_v_on": lambda: flip(True, True),
    "flip_h": lambda: flip(False, False), "flip_h_on": lambda: flip(False, True),
    "centre": centre, "fit": fit, "crop": lambda: crop(False), "crop_on": lambda: crop(True),
    "text": lambda: text(False), "text_on": lambda: text(True),
    "to_top": lambda: stack(True), "to_bottom": lambda: stack(False),
    "help_document": help_document, "about": lambda: letter("i", BLUE),
    "help_menu": lambda: letter("?", BLUE), "layout_file": layout_file, "frame": frame,
    "folder_up": folder_up,
}


def greyed(body):
    # Every colour becomes a light grey: the disabled look of a tool.
    return re.sub(r'(fill|stroke)="#[0-9a-fA-F]{6}"', r'\1="#8c8c8c"', body.replace(f'"{PAPER}"', '"#d8d8d8"'))


def picture(name):
    if name == "logo":
        return 24, 20, logo()
    if name in PARTS:
        w, h, body = PARTS[name]
        return w, h, body()
    if name.endswith("_off"):
        return 22, 22, greyed(TOOLS[name[:-4]]())
    return 22, 22, TOOLS[name]()


def main(out, name):
    w, h, body = picture(name)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
           f'<rect width="{w}" height="{h}" fill="{FACE}"/>' + body + '</svg>')
    tool_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                             "render-glyph")
    with tempfile.TemporaryDirectory() as work:
        src = os.path.join(work, name + ".svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run([sys.executable, tool_path, "bitmap", src, out, "--size", f"{w}x{h}",
                        "--background", FACE], check=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
