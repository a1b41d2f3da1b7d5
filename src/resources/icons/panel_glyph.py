#!/usr/bin/env python3
"""Draws one picture of the densitometer panel or the guided-workflow palette as a bitmap:
  panel_glyph.py OUT.bmp NAME

Each picture is a few SVG shapes on a canvas of its own size, rendered by the shared glyph
tool over the button-face grey (or over white for the masks, in true colour for strips)."""
import os
import subprocess
import sys
import tempfile

INK = "#303030"
GREY = "#9a9a9a"
BLUE = "#2d62b8"
RED = "#c03028"
GREEN = "#2e8b3a"
CYAN = "#0096c8"
MAGENTA = "#c8288c"
YELLOW = "#b89800"
AMBER = "#d08a10"


def letter(t, colour=INK, size=11, w=12, h=12, y=10, weight="bold"):
    return (f'<text x="{w / 2}" y="{y}" font-family="DejaVu Sans, sans-serif" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="middle" fill="{colour}">{t}</text>')


def label(t, colour):
    return (12, 12, letter(t, colour))


def turned_f(turns):
    return (16, 16, f'<g transform="rotate({90 * turns} 8 8)">'
                    f'<path d="M5 3 H12 V5 H7 V7.5 H11 V9.5 H7 V13 H5 Z" fill="{INK}"/></g>')


def mirror(vertical, on):
    colour = BLUE if on else GREY
    shapes = (f'<path d="M7 7 L2 3.5 V10.5 Z" fill="{colour}"/><path d="M9 7 L14 3.5 V10.5 Z" fill="none" '
              f'stroke="{colour}"/><line x1="8" y1="1" x2="8" y2="15" stroke="{INK}" stroke-dasharray="2 1"/>')
    turn = ' transform="rotate(90 8 8)"' if vertical else ""
    return (16, 16, f'<g{turn}><g transform="translate(0 1)">{shapes}</g></g>')


def hold(on):
    lens = GREEN if on else "#ffffff"
    pin = f'<rect x="10" y="1.5" width="5" height="5" fill="{RED}"/>' if on else ""
    return (16, 16, f'<circle cx="6.5" cy="7" r="4.5" fill="{lens}" stroke="{INK}" stroke-width="1.5"/>'
                    f'<path d="M9.8 10.3 L14.5 15" stroke="{INK}" stroke-width="2"/>{pin}')


def dots(colours, ring=False):
    body = "".join(f'<circle cx="{3 + 3.3 * i}" cy="8" r="2.2" fill="{c}"/>' for i, c in enumerate(colours))
    if ring:
        body += f'<rect x="0.5" y="2.5" width="15" height="11" fill="none" stroke="{AMBER}" stroke-width="1.2"/>'
    return (16, 16, body)


def tool(body, active=True):
    colour = INK if active else GREY
    return (18, 18, body.replace("INK", colour).replace("ACCENT", BLUE if active else GREY))


def triangle_marker():
    return (10, 10, f'<path d="M1 1 L9 5 L1 9 Z" fill="{RED}"/>')


GLYPHS = {
    # Channel labels and their greyed twins for hidden channels.
    "label_r": label("R", RED), "label_g": label("G", GREEN), "label_b": label("B", BLUE),
    "label_c": label("C", CYAN), "label_m": label("M", MAGENTA), "label_y": label("Y", YELLOW),
    "label_k": label("K", INK), "label_total": label("\u03a3", INK), "label_l": label("L", INK),
    "label_a": label("a", INK), "label_lab_b": label("b", INK), "label_h": label("H", INK),
    "label_s": label("S", INK), "label_grey_k": label("K", "#606060"), "label_chroma": label("C", INK),
    "label_lch_h": label("H", INK),
    "label_r_off": label("R", GREY), "label_g_off": label("G", GREY), "label_b_off": label("B", GREY),
    "label_c_off": label("C", GREY), "label_m_off": label("M", GREY), "label_y_off": label("Y", GREY),
    "label_k_off": label("K", GREY),
    # Orientation of the frame and the loupe's hold.
    "turn_0": turned_f(0), "turn_1": turned_f(1), "turn_2": turned_f(2), "turn_3": turned_f(3),
    "mirror_h_off": mirror(False, False), "mirror_h_on": mirror(False, True),
    "mirror_v_off": mirror(True, False), "mirror_v_on": mirror(True, True),
    "hold_off": hold(False), "hold_on": hold(True),
    "arrow": (12, 8, f'<path d="M1 4 H8" stroke="{INK}" stroke-width="1.5"/><path d="M7 1 L11 4 L7 7 Z" fill="{INK}"/>'),
    "gamut_on": (12, 12, f'<path d="M6 1 L11.5 11 H0.5 Z" fill="#f0c000" stroke="{INK}"/>'
                         + letter("!", INK, 8, 12, 12, 10)),
    "gamut_off": (12, 12, f'<path d="M6 1 L11.5 11 H0.5 Z" fill="none" stroke="#b0b0b0"/>'),
    "output_rgb": dots((RED, GREEN, BLUE)), "output_rgb_proof": dots((RED, GREEN, BLUE), True),
    "output_cmyk": dots((CYAN, MAGENTA, YELLOW, INK)), "output_cmyk_proof": dots((CYAN, MAGENTA, YELLOW, INK), True),
    # Step buttons of the guided workflow that have no tool button of their own.
    "step_open": tool('<path d="M2 5 H7 L8.5 6.5 H16 V15 H2 Z" fill="#f0d070" stroke="INK"/>'
                      '<path d="M9 13 V8 M6.5 10.5 L9 8 L11.5 10.5" stroke="ACCENT" stroke-width="1.5" fill="none"/>'),
    "step_open_off": tool('<path d="M2 5 H7 L8.5 6.5 H16 V15 H2 Z" fill="#e0e0e0" stroke="INK"/>', False),
    "step_frame": tool('<rect x="3.5" y="4.5" width="11" height="9" fill="none" stroke="ACCENT" '
                       'stroke-width="1.5" stroke-dasharray="2 1.5"/><path d="M12 12 L16 16" stroke="INK" stroke-width="1.5"/>'),
    "step_frame_off": tool('<rect x="3.5" y="4.5" width="11" height="9" fill="none" stroke="INK" '
                           'stroke-width="1.5" stroke-dasharray="2 1.5"/>', False),
    "step_zoom_off": tool('<circle cx="8" cy="8" r="5" fill="none" stroke="INK" stroke-width="1.5"/>'
                          '<path d="M11.5 11.5 L16 16" stroke="INK" stroke-width="2"/>', False),
    "step_size": tool('<rect x="2.5" y="5.5" width="9" height="7" fill="none" stroke="INK"/>'
                      '<rect x="2.5" y="2.5" width="13" height="13" fill="none" stroke="ACCENT" stroke-width="1.2"/>'
                      '<path d="M12 6 L15 3 M13 3 H15 V5" stroke="ACCENT" fill="none"/>'),
    "step_size_off": tool('<rect x="2.5" y="2.5" width="13" height="13" fill="none" stroke="INK" stroke-width="1.2"/>'
                          '<rect x="2.5" y="5.5" width="9" height="7" fill="none" stroke="INK"/>', False),
    "step_sharpen": tool('<path d="M9 2 L15 15 H3 Z" fill="none" stroke="ACCENT" stroke-width="1.5"/>'
                         '<path d="M9 6 L12 13 H6 Z" fill="INK"/>'),
    "step_sharpen_off": tool('<path d="M9 2 L15 15 H3 Z" fill="none" stroke="INK" stroke-width="1.5"/>', False),
    "step_process": tool('<circle cx="9" cy="9" r="7" fill="ACCENT"/><path d="M7 5.5 L12.5 9 L7 12.5 Z" fill="#ffffff"/>'),
    "step_process_off": tool('<circle cx="9" cy="9" r="7" fill="none" stroke="INK" stroke-width="1.5"/>'
                             '<path d="M7 5.5 L12.5 9 L7 12.5 Z" fill="INK"/>', False),
    # Play and stop, in their usable and idle looks.
    "play": (14, 14, f'<path d="M3 2 L12 7 L3 12 Z" fill="{GREEN}"/>'),
    "play_idle": (14, 14, f'<path d="M3 2 L12 7 L3 12 Z" fill="{GREY}"/>'),
    "stop": (14, 14, f'<rect x="2.5" y="2.5" width="9" height="9" fill="{RED}"/>'),
    "stop_idle": (14, 14, f'<rect x="2.5" y="2.5" width="9" height="9" fill="{GREY}"/>'),
    "marker": triangle_marker(),
    "marker_mask": (10, 10, '<path d="M1 1 L9 5 L1 9 Z" fill="#000000"/>'),
}

# Strips drawn in true colour: the title, the background behind the steps and the footer.
STRIPS = {
    "strip_title": (100, 20, '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#2d62b8"/>'
                            '<stop offset="1" stop-color="#7fa8e0"/></linearGradient></defs>'
                            '<rect width="100" height="20" fill="url(#g)"/>'
                            '<text x="8" y="14" font-family="DejaVu Sans, sans-serif" font-size="11" '
                            'font-weight="bold" fill="#ffffff">Guide</text>'),
    "strip_steps": (16, 64, '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#d8e2f0"/>'
                            '<stop offset="1" stop-color="#eef2f8"/></linearGradient></defs>'
                            '<rect width="16" height="64" fill="url(#g)"/>'),
    "strip_footer": (100, 48, '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                             '<stop offset="0" stop-color="#eef2f8"/><stop offset="1" stop-color="#9fb8dc"/>'
                             '</linearGradient></defs><rect width="100" height="48" fill="url(#g)"/>'),
}


def main(out, name):
    strip = name in STRIPS
    w, h, body = STRIPS[name] if strip else GLYPHS[name]
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
           + body + '</svg>')
    tool_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                             "render-glyph")
    options = ["--size", f"{w}x{h}"]
    if strip:
        options.append("--true-colour")
    elif name.endswith("_mask"):
        options += ["--background", "#ffffff"]
    with tempfile.TemporaryDirectory() as work:
        src = os.path.join(work, name + ".svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run([sys.executable, tool_path, "bitmap", src, out] + options, check=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
