#!/usr/bin/env python3
"""Draws the light table's pictures as bitmaps:
  lighttable_glyph.py OUT.bmp NAME

NAME is one of the toolbar strips (left, left_hot, right: 26 x 26 pictures side by side
over the strip's mask colour, which the window's image lists make transparent) or the
logo. Each picture is a few SVG shapes, rendered by the shared glyph tool."""
import os
import subprocess
import sys
import tempfile

INK = "#2b2b2b"
BLUE = "#2d62b8"
RED = "#c03028"
GREEN = "#2e8b3a"
AMBER = "#d08a10"
PAPER = "#fdfdf8"


def album(accent):
    return (f'<rect x="5" y="4" width="15" height="19" rx="1" fill="{accent}"/>'
            f'<rect x="8" y="4" width="12" height="19" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="10" y="8" width="8" height="6" fill="{accent}"/>'
            '<path d="M20 17 L23 20 L20 23 Z" fill="' + INK + '"/>')


def printer(accent):
    return (f'<rect x="7" y="3.5" width="12" height="7" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="3.5" y="10.5" width="19" height="8" rx="1.5" fill="{accent}" stroke="{INK}"/>'
            f'<rect x="7" y="15.5" width="12" height="7" fill="{PAPER}" stroke="{INK}"/>'
            '<line x1="9" y1="18.5" x2="17" y2="18.5" stroke="' + INK + '"/>')


def grid(accent, upper):
    y = 4 if upper else 14
    cells = "".join(f'<rect x="{4 + 7 * i}" y="{y}" width="5" height="6" fill="{accent}"/>'
                    for i in range(3))
    other = 14 if upper else 4
    return (cells + f'<rect x="3.5" y="{other + 0.5}" width="19" height="6" fill="none" '
            f'stroke="{INK}" stroke-dasharray="2 1.5"/>')


def sizes(accent):
    return (f'<rect x="3.5" y="12.5" width="7" height="7" fill="{accent}" stroke="{INK}"/>'
            f'<rect x="12.5" y="5.5" width="11" height="14" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="14.5" y="8" width="7" height="9" fill="{accent}"/>')


def sort(accent):
    return (f'<text x="3" y="12" font-family="DejaVu Sans, sans-serif" font-size="9" '
            f'font-weight="bold" fill="{INK}">A</text>'
            f'<text x="3" y="23" font-family="DejaVu Sans, sans-serif" font-size="9" '
            f'font-weight="bold" fill="{INK}">Z</text>'
            f'<path d="M17 3 V20 M13 16 L17 22 L21 16" stroke="{accent}" stroke-width="2.2" fill="none"/>')


def search(accent):
    return (f'<circle cx="11" cy="11" r="6.5" fill="{PAPER}" stroke="{accent}" stroke-width="2.5"/>'
            f'<path d="M16 16 L22.5 22.5" stroke="{INK}" stroke-width="3.2" stroke-linecap="round"/>')


def mark(accent):
    return (f'<rect x="4.5" y="4.5" width="17" height="17" rx="2" fill="{PAPER}" stroke="{INK}"/>'
            f'<path d="M8 13 L12 17 L19 8" stroke="{accent}" stroke-width="3" fill="none"/>')


def rotate(accent):
    return (f'<path d="M19.5 13 A6.5 6.5 0 1 1 13 6.5" fill="none" stroke="{accent}" stroke-width="2.6"/>'
            f'<path d="M12 2 L18 6.5 L12 11 Z" fill="{INK}"/>')


def flip(accent):
    return (f'<path d="M11 6 L3 20 H11 Z" fill="{accent}"/>'
            f'<path d="M15 6 L23 20 H15 Z" fill="none" stroke="{INK}" stroke-width="1.3"/>'
            f'<line x1="13" y1="2" x2="13" y2="24" stroke="{INK}" stroke-dasharray="2 1.5"/>')


def info(accent):
    return (f'<circle cx="13" cy="13" r="9.5" fill="{accent}"/>'
            '<circle cx="13" cy="8" r="1.8" fill="#ffffff"/>'
            '<rect x="11.3" y="11" width="3.4" height="9" fill="#ffffff"/>')


def preview(accent):
    return (f'<path d="M2.5 13 Q13 3 23.5 13 Q13 23 2.5 13 Z" fill="{PAPER}" stroke="{INK}" stroke-width="1.3"/>'
            f'<circle cx="13" cy="13" r="4.5" fill="{accent}"/><circle cx="13" cy="13" r="1.8" fill="{INK}"/>')


def iptc(accent):
    return (f'<path d="M3.5 10 L10 3.5 H22.5 V16 L16 22.5 H3.5 Z" fill="{PAPER}" stroke="{INK}"/>'
            f'<circle cx="18" cy="8" r="2" fill="{accent}"/>'
            f'<path d="M7 13 H17 M7 17 H14" stroke="{accent}" stroke-width="2"/>')


def jobs(accent):
    rows = "".join(f'<rect x="9" y="{5 + 6 * i}" width="13" height="3" fill="{INK}"/>'
                   f'<rect x="4" y="{4.5 + 6 * i}" width="3.5" height="4" fill="{accent}"/>' for i in range(3))
    return rows


def back(accent):
    return (f'<rect x="10.5" y="4.5" width="12" height="17" fill="{PAPER}" stroke="{INK}"/>'
            f'<path d="M3 13 L10 6.5 V10.5 H17 V15.5 H10 V19.5 Z" fill="{accent}"/>')


def trash(accent):
    return (f'<rect x="6.5" y="8.5" width="13" height="14" rx="1" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="4" y="5" width="18" height="3" fill="{accent}"/><rect x="10" y="2.5" width="6" height="3" fill="{INK}"/>'
            f'<path d="M10 11 V20 M13 11 V20 M16 11 V20" stroke="{INK}"/>')


def movie(accent):
    holes = "".join(f'<rect x="{4 + 5 * i}" y="5" width="3" height="2" fill="#ffffff"/>'
                    f'<rect x="{4 + 5 * i}" y="19" width="3" height="2" fill="#ffffff"/>' for i in range(4))
    return (f'<rect x="2" y="3.5" width="22" height="19" fill="{INK}"/>' + holes +
            f'<path d="M10 9 L17 13 L10 17 Z" fill="{accent}"/>')


LEFT = [album, printer, lambda a: grid(a, True), lambda a: grid(a, False), sizes, sort, search, mark,
        rotate, flip, info, preview, iptc]
RIGHT = [jobs, back, trash, movie]

# Strips: pictures, accent colour, mask colour (the strip's background), true colour.
STRIPS = {
    "left": (LEFT, BLUE, "#c0c0c0", True),
    "left_hot": (LEFT, AMBER, "#ececec", False),
    "right": (RIGHT, BLUE, "#c3c3c3", True),
}


def logo():
    return (220, 36,
            '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#2d62b8"/>'
            '<stop offset="1" stop-color="#8fb4e6"/></linearGradient></defs>'
            '<rect width="220" height="36" fill="url(#g)"/>'
            '<rect x="8" y="7" width="22" height="22" rx="3" fill="#ffffff" opacity="0.9"/>'
            '<rect x="11" y="10" width="7" height="7" fill="#2d62b8"/><rect x="20" y="10" width="7" height="7" fill="#d08a10"/>'
            '<rect x="11" y="19" width="7" height="7" fill="#2e8b3a"/><rect x="20" y="19" width="7" height="7" fill="#c03028"/>'
            '<text x="40" y="24" font-family="DejaVu Sans, sans-serif" font-size="15" font-weight="bold" '
            'fill="#ffffff">Vornaquill</text>'
            '<text x="141" y="24" font-family="DejaVu Sans, sans-serif" font-size="11" fill="#ffffff">Light Table</text>',
            "#c0c0c0", True)


# The items' badges, marks and placeholder: (width, height, shapes); a name ending in
# "_mask" draws the same shapes in black over white (black shows the picture).
def label(w, h):
    return f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="3" fill="#dfe7f3" stroke="#6f86a8"/>'


def tick(w, h):
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{min(w, h) / 2 - 0.5}" fill="{GREEN}"/>'
            f'<path d="M{w * 0.27} {h * 0.52} L{w * 0.45} {h * 0.7} L{w * 0.75} {h * 0.32}" '
            'stroke="#ffffff" stroke-width="1.8" fill="none"/>')


def disk(w, h, colour):
    return (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="1.5" fill="{colour}" stroke="{INK}" stroke-width="0.8"/>'
            f'<rect x="{w * 0.25}" y="1" width="{w * 0.5}" height="{h * 0.35}" fill="#ffffff"/>')


def placeholder(w, h):
    return (f'<rect x="4.5" y="10.5" width="{w - 9}" height="{h - 21}" fill="{PAPER}" stroke="#9a9a9a" stroke-width="1.5"/>'
            f'<path d="M9 {h - 15} L{w * 0.4} {h * 0.45} L{w * 0.58} {h * 0.6} L{w * 0.7} {h * 0.5} L{w - 9} {h - 15} Z" fill="#b9c6d8"/>'
            f'<circle cx="{w * 0.7}" cy="{h * 0.33}" r="{w * 0.07}" fill="#e8c060"/>')


ITEM_ART = {
    "badge_32": (20, 10, label),
    "badge_64": (26, 11, label),
    "badge_96": (30, 11, label),
    "badge_128": (34, 11, label),
    "mark": (14, 14, tick),
    "mark_header": (11, 11, tick),
    "raw_cache": (14, 14, lambda w, h: disk(w, h, BLUE)),
    "raw_cache_state": (14, 14, lambda w, h: disk(w, h, AMBER)),
    "raw_cache_header": (11, 11, lambda w, h: disk(w, h, BLUE)),
    "raw_cache_state_header": (11, 11, lambda w, h: disk(w, h, AMBER)),
    "placeholder": (64, 64, placeholder),
}


# The album's camera-raw cache button: start, stop, and stopping; drawn over white, which
# leaves the button's face showing where the picture is ANDed onto it.
BUTTON_ART = {
    "cache_start": f'<path d="M3.5 2 L10.5 6 L3.5 10 Z" fill="{GREEN}" stroke="{INK}" stroke-width="0.8"/>',
    "cache_stop": f'<rect x="2.5" y="2.5" width="7" height="7" fill="{RED}" stroke="{INK}" stroke-width="0.8"/>',
    "cache_stopping": f'<rect x="2.5" y="2.5" width="7" height="7" fill="#8a8a8a" stroke="{INK}" stroke-width="0.8"/>',
}


def item_art(name):
    mask = name.endswith("_mask")
    w, h, draw = ITEM_ART[name[:-5] if mask else name]
    body = draw(w, h)
    if mask:
        # Every shape in black: the stroke and fill colours are replaced.
        import re
        body = re.sub(r'(fill|stroke)="#[0-9a-fA-F]{6}"', r'\1="#000000"', body)
        body = body.replace('fill="none"', 'fill="none"')
        return w, h, body, "#ffffff", False
    return w, h, body, "#c0c0c0", False


def picture(name):
    if name == "logo":
        return logo()
    if name.replace("_mask", "") in ITEM_ART:
        return item_art(name)
    if name in BUTTON_ART:
        return 12, 12, BUTTON_ART[name], "#ffffff", False
    pictures, accent, mask, true_colour = STRIPS[name]
    body = f'<rect width="{26 * len(pictures)}" height="26" fill="{mask}"/>'
    for i, draw in enumerate(pictures):
        body += f'<g transform="translate({26 * i} 0)">{draw(accent)}</g>'
    return 26 * len(pictures), 26, body, mask, true_colour


def main(out, name):
    w, h, body, background, true_colour = picture(name)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
           + body + '</svg>')
    tool_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                             "render-glyph")
    options = ["--size", f"{w}x{h}", "--background", background]
    if true_colour:
        options.append("--true-colour")
    with tempfile.TemporaryDirectory() as work:
        src = os.path.join(work, name + ".svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run([sys.executable, tool_path, "bitmap", src, out] + options, check=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
