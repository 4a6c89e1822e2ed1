#!/usr/bin/env python3
"""Draws Pelmo's icon, the letters V and Z in bright green on black, 32 x 32 pixels in the
16-colour palette, and writes it as pelmo.xpm (an XPM is also C source: the window includes it),
or the same strokes as the scalable pelmo.svg for desktops that show large icons.

Run from this folder: ./draw_icon.py > pelmo.xpm; ./draw_icon.py svg > pelmo.svg
"""

import sys

SIZE = 32
# The 16 colours of the classic PC palette; the icon uses 0 (black) and 10 (bright green).
PALETTE = [
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF",
]
SYMBOLS = "0123456789abcdef"
GREEN = 10
LETTER_WIDTH, LETTER_HEIGHT = 12, 20
TOP = 6


def stroke(pixels, left, x0, y0, x1, y1, thickness=2):
    """A line from (x0, y0) to (x1, y1) in letter coordinates, thickness pixels wide."""
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        for dx in range(thickness):
            for dy in range(thickness):
                px, py = left + round(x) + dx, TOP + round(y) + dy
                if 0 <= px < SIZE and 0 <= py < SIZE:
                    pixels[py][px] = GREEN


# The strokes of both letters: (left edge of the letter, x0, y0, x1, y1) in letter coordinates.
W, H = LETTER_WIDTH - 2, LETTER_HEIGHT - 2
STROKES = [
    (3, 0, 0, W // 2, H),   # V, left arm
    (3, W, 0, W // 2, H),   # V, right arm
    (18, 0, 0, W, 0),       # Z, top bar
    (18, W, 0, 0, H),       # Z, diagonal
    (18, 0, H, W, H),       # Z, bottom bar
]


def write_xpm():
    pixels = [[0] * SIZE for _ in range(SIZE)]
    for left, x0, y0, x1, y1 in STROKES:
        stroke(pixels, left, x0, y0, x1, y1)
    print("/* XPM */")
    print("static const char* const pelmo_xpm[] = {")
    print(f'"{SIZE} {SIZE} {len(PALETTE)} 1",')
    for symbol, colour in zip(SYMBOLS, PALETTE):
        print(f'"{symbol} c {colour}",')
    rows = ['"' + "".join(SYMBOLS[p] for p in row) + '"' for row in pixels]
    print(",\n".join(rows))
    print("};")


def write_svg():
    # A 2-pixel stroke covers the pixel it starts on and the next one: its centre line is one
    # pixel further right and down.
    print('<?xml version="1.0" encoding="UTF-8"?>')
    print(f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 {SIZE} {SIZE}">')
    print(f'  <rect width="{SIZE}" height="{SIZE}" fill="{PALETTE[0]}"/>')
    print(f'  <g stroke="{PALETTE[GREEN]}" stroke-width="2" stroke-linecap="square" fill="none">')
    for left, x0, y0, x1, y1 in STROKES:
        print(f'    <line x1="{left + x0 + 1}" y1="{TOP + y0 + 1}" x2="{left + x1 + 1}" y2="{TOP + y1 + 1}"/>')
    print("  </g>")
    print("</svg>")


if __name__ == "__main__":
    write_svg() if sys.argv[1:] == ["svg"] else write_xpm()
