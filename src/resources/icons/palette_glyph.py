#!/usr/bin/env python3
"""Draws one glyph of the main window's tool palette as a 22 x 22 bitmap over the
button-face grey:  palette_glyph.py OUT.bmp NAME

Each glyph is a few SVG shapes on a 22-unit canvas, rendered by the shared glyph tool."""
import os
import subprocess
import sys
import tempfile

INK = "#303030"
BLUE = "#2d62b8"
RED = "#c03028"
GREEN = "#2e8b3a"
AMBER = "#d08a10"


def text(t, size=9, colour=INK, y=15, weight="bold"):
    return (f'<text x="11" y="{y}" font-family="DejaVu Sans, sans-serif" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="middle" fill="{colour}">{t}</text>')


def frame(colour=INK, dash=""):
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return f'<rect x="3.5" y="5.5" width="15" height="11" fill="none" stroke="{colour}" stroke-width="1.5"{d}/>'


def strike():
    return f'<line x1="3" y1="19" x2="19" y2="3" stroke="{RED}" stroke-width="2"/>'


def badge(t, colour):
    return (f'<circle cx="11" cy="11" r="8.5" fill="{colour}"/>' + text(t, 11, "#ffffff", 15))


def arrow_turn(clockwise=True):
    return ('<path d="M5 11 A6 6 0 1 1 11 17" fill="none" stroke="%s" stroke-width="2"/>'
            '<path d="M8 14 L11 17 L8 20 Z" fill="%s"/>' % (BLUE, BLUE))


def dust(on, colour=INK):
    dots = ''.join(f'<circle cx="{x}" cy="{y}" r="1.2" fill="{colour}"/>'
                   for x, y in ((7, 8), (14, 7), (10, 13), (15, 15), (6, 15)))
    return frame() + dots + ("" if on else strike())


GLYPHS = {
    "about": badge("i", BLUE),
    "quick_help": badge("?", GREEN),
    "rotate": frame() + arrow_turn(),
    "flip": ('<path d="M11 2 V20" stroke="%s" stroke-width="1" stroke-dasharray="2 1"/>'
             '<path d="M9 5 L3 11 L9 17 Z" fill="%s"/><path d="M13 5 L19 11 L13 17 Z" fill="none" '
             'stroke="%s" stroke-width="1.5"/>' % (INK, BLUE, BLUE)),
    "guide": ('<path d="M3 17 L8 12 L12 15 L19 6" fill="none" stroke="%s" stroke-width="2"/>'
              '<circle cx="19" cy="6" r="2" fill="%s"/>' % (GREEN, GREEN)),
    "workroster": ('<rect x="4" y="3.5" width="14" height="16" fill="#ffffff" stroke="%s"/>'
                   '<path d="M7 8 H15 M7 11.5 H15 M7 15 H12" stroke="%s" stroke-width="1.5"/>' % (INK, BLUE)),
    "eject": ('<path d="M11 4 L18 12 H4 Z" fill="%s"/><rect x="4" y="14" width="14" height="3" fill="%s"/>'
              % (INK, INK)),
    "device_state": badge("S", INK),
    "browser": ''.join(f'<rect x="{x}" y="{y}" width="7" height="6" fill="#ffffff" stroke="{INK}"/>'
                       for x, y in ((2.5, 3.5), (12.5, 3.5), (2.5, 12.5), (12.5, 12.5))),
    "strip_offset": ('<rect x="2.5" y="6.5" width="17" height="9" fill="#f0e0b0" stroke="%s"/>'
                     '<path d="M5 11 H17 M14 8 L17 11 L14 14" fill="none" stroke="%s" stroke-width="1.5"/>'
                     % (INK, RED)),
    "delete_frame": frame(dash="3 2") + ('<path d="M6 6 L16 16 M16 6 L6 16" stroke="%s" stroke-width="2.2"/>' % RED),
    "frame_info": ('<rect x="2.5" y="4.5" width="8" height="13" fill="#ffffff" stroke="%s"/>'
                   '<rect x="2.5" y="11" width="8" height="6.5" fill="%s"/>' % (INK, INK)
                   + text("1", 9, BLUE, 15, "bold").replace('x="11"', 'x="16"')),
    "print": ('<rect x="5.5" y="3.5" width="11" height="6" fill="#ffffff" stroke="%s"/>'
              '<rect x="2.5" y="9.5" width="17" height="7" rx="1" fill="%s"/>'
              '<rect x="5.5" y="14.5" width="11" height="5" fill="#ffffff" stroke="%s"/>' % (INK, INK, INK)),
    "iptc": ('<rect x="3.5" y="3.5" width="15" height="15" fill="#ffffff" stroke="%s"/>' % INK
             + text("IP", 8, BLUE, 14)),
    "hot_folder": ('<path d="M2.5 6.5 H8 L10 8.5 H19.5 V17.5 H2.5 Z" fill="%s" stroke="%s"/>' % (AMBER, INK)),
    "full_screen": ('<rect x="2.5" y="4.5" width="17" height="13" fill="#ffffff" stroke="%s"/>'
                    '<path d="M5 7 H9 M5 7 V10 M17 15 H13 M17 15 V12" stroke="%s" stroke-width="1.5"/>' % (INK, BLUE)),
    "slide_previous": '<path d="M14 4 L6 11 L14 18 Z" fill="%s"/>' % INK,
    "slide_next": '<path d="M8 4 L16 11 L8 18 Z" fill="%s"/>' % INK,
    "find_frames": ('<rect x="2.5" y="3.5" width="8" height="6" fill="none" stroke="%s" stroke-dasharray="2 1"/>'
                    '<rect x="11.5" y="3.5" width="8" height="6" fill="none" stroke="%s" stroke-dasharray="2 1"/>'
                    '<circle cx="10" cy="14" r="3.5" fill="none" stroke="%s" stroke-width="1.5"/>'
                    '<path d="M12.5 16.5 L17 21" stroke="%s" stroke-width="2"/>' % (INK, INK, BLUE, BLUE)),
    "calibration_on": badge("C", GREEN),
    "calibration_off": badge("C", "#8a8a8a"),
    "grain_on": frame() + ''.join(f'<circle cx="{x}" cy="{y}" r="0.9" fill="{BLUE}"/>'
                                  for x in (6, 9, 12, 15) for y in (8, 11, 14)),
    "grain_off": frame() + ''.join(f'<circle cx="{x}" cy="{y}" r="0.9" fill="#808080"/>'
                                   for x in (6, 9, 12, 15) for y in (8, 11, 14)) + strike(),
    "exposure_on": '<circle cx="11" cy="11" r="5" fill="%s"/>' % AMBER + text("A", 7, "#ffffff", 14),
    "exposure_off": '<circle cx="11" cy="11" r="5" fill="#909090"/>' + text("A", 7, "#ffffff", 14),
    "focus_off": '<circle cx="11" cy="11" r="7" fill="none" stroke="%s" stroke-width="1.5"/>' % INK + strike(),
    "focus_on": '<circle cx="11" cy="11" r="7" fill="none" stroke="%s" stroke-width="1.5"/><circle cx="11" cy="11" r="2" fill="%s"/>' % (GREEN, GREEN),
    "focus_auto": '<circle cx="11" cy="11" r="7" fill="none" stroke="%s" stroke-width="1.5"/>' % GREEN + text("A", 8, GREEN, 14),
    "focus_setting": '<circle cx="11" cy="11" r="7" fill="none" stroke="%s" stroke-width="1.5"/>' % BLUE + text("M", 8, BLUE, 14),
    "focus_control": '<circle cx="11" cy="11" r="7" fill="none" stroke="%s" stroke-width="1.5"/>' % RED + text("C", 8, RED, 14),
    "medium_64": text("6x4.5", 6.5, INK, 14),
    "medium_66": text("6x6", 8, INK, 14),
    "medium_67": text("6x7", 8, INK, 14),
    "medium_69": text("6x9", 8, INK, 14),
    "35mm": text("35", 10, INK, 15),
    "35mm_p": text("35P", 8.5, INK, 14),
    "printer_wizard": ('<rect x="2.5" y="9.5" width="17" height="7" rx="1" fill="%s"/>' % INK
                       + ''.join(f'<rect x="{x}" y="4" width="3" height="4" fill="{c}"/>'
                                 for x, c in ((4, "#00a0e0"), (8, "#e0008a"), (12, "#f0d000"), (16, "#202020")))),
    "it8_off": text("IT8", 8, "#707070", 14),
    "it8_on": '<rect x="2" y="5" width="18" height="12" rx="2" fill="%s"/>' % GREEN + text("IT8", 8, "#ffffff", 14),
    "infrared_off": text("IR", 9, "#707070", 15) + strike(),
    "infrared_clean": text("IR", 9, RED, 15),
    "infrared_fine": text("IR+", 8, RED, 15),
    "infrared_six": text("IR6", 8, RED, 15),
    "software_dust_off": dust(False),
    "software_dust_infrared": dust(False, RED),
    "software_dust_on": dust(True, BLUE),
    "software_dust_ir_soft": dust(True, RED),
    "software_dust_ir_fine": dust(True, AMBER),
    "dust_dialog": dust(True, BLUE) + '<rect x="13" y="13" width="7" height="7" fill="#ffffff" stroke="%s"/>' % INK,
    "dust_dialog_infrared": dust(True, RED) + '<rect x="13" y="13" width="7" height="7" fill="#ffffff" stroke="%s"/>' % INK,
    "multi_1": text("1x", 9, INK, 15),
    "multi_2": text("2x", 9, BLUE, 15),
    "multi_4": text("4x", 9, BLUE, 15),
    "multi_8": text("8x", 9, BLUE, 15),
    "multi_16": text("16x", 8, BLUE, 15),
    "multi_off": text("1x", 9, "#808080", 15) + strike(),
    "hdr_off": text("HDR", 7, "#808080", 14),
    "hdr_one": text("HDR", 7, BLUE, 14),
    "hdr_two": text("HDR", 7, RED, 14),
    "six_colour_off": ''.join(f'<circle cx="{x}" cy="{y}" r="2.3" fill="#a0a0a0"/>'
                              for x, y in ((7, 7), (11, 7), (15, 7), (7, 14), (11, 14), (15, 14))),
    "six_colour_on": ''.join(f'<circle cx="{x}" cy="{y}" r="2.3" fill="{c}"/>'
                             for (x, y), c in zip(((7, 7), (11, 7), (15, 7), (7, 14), (11, 14), (15, 14)),
                                                  (RED, GREEN, BLUE, "#00a0e0", "#e0008a", "#f0d000"))),
    "contrast_off": ('<circle cx="11" cy="11" r="7" fill="#ffffff" stroke="%s"/>'
                     '<path d="M11 4 A7 7 0 0 1 11 18 Z" fill="#909090"/>' % INK),
    "contrast_on": ('<circle cx="11" cy="11" r="7" fill="#ffffff" stroke="%s"/>'
                    '<path d="M11 4 A7 7 0 0 1 11 18 Z" fill="%s"/>' % (INK, AMBER)),
    "picture_correction": text("PC", 8, AMBER, 14),
    "red_eye": ('<ellipse cx="11" cy="11" rx="8" ry="5" fill="#ffffff" stroke="%s"/>'
                '<circle cx="11" cy="11" r="3" fill="%s"/>' % (INK, RED)),
    "red_eye_region": ('<ellipse cx="11" cy="11" rx="8" ry="5" fill="#ffffff" stroke="%s" stroke-width="1.5"/>'
                       '<circle cx="11" cy="11" r="3" fill="%s"/>' % (BLUE, RED)),
    "cloning": ('<path d="M4 18 L14 8 L17 11 L7 21 Z" fill="#909090"/><circle cx="16" cy="6" r="3" fill="none" stroke="%s"/>' % INK),
    "cloning_on": ('<path d="M4 18 L14 8 L17 11 L7 21 Z" fill="%s"/><circle cx="16" cy="6" r="3" fill="none" stroke="%s"/>' % (BLUE, INK)),
    "focus_value": '<rect x="1.5" y="4.5" width="19" height="13" fill="#ffffff" stroke="%s"/>' % INK,
    "movie": ('<rect x="2.5" y="5.5" width="17" height="11" fill="%s"/>'
              '<path d="M9 8 L14 11 L9 14 Z" fill="#ffffff"/>' % INK),
}


def main(out, name):
    body = GLYPHS[name]
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22">'
           + body + '</svg>')
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "render-glyph")
    with tempfile.TemporaryDirectory() as work:
        src = os.path.join(work, name + ".svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run([sys.executable, tool, "bitmap", src, out, "--size", "22x22"], check=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
