#!/usr/bin/env python3
"""Draws Pelmo's icon, the letters V and Z in bright green on black, 32 x 32 pixels in the
16-colour palette, and writes it as pelmo.xpm (an XPM is also C source: the window includes it).

Run from this folder: ./draw_icon.py > pelmo.xpm
"""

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


def main():
    pixels = [[0] * SIZE for _ in range(SIZE)]
    w, h = LETTER_WIDTH - 2, LETTER_HEIGHT - 2
    stroke(pixels, 3, 0, 0, w // 2, h)      # V, left arm
    stroke(pixels, 3, w, 0, w // 2, h)      # V, right arm
    stroke(pixels, 18, 0, 0, w, 0)          # Z, top bar
    stroke(pixels, 18, w, 0, 0, h)          # Z, diagonal
    stroke(pixels, 18, 0, h, w, h)          # Z, bottom bar
    print("/* XPM */")
    print("static const char* const pelmo_xpm[] = {")
    print(f'"{SIZE} {SIZE} {len(PALETTE)} 1",')
    for symbol, colour in zip(SYMBOLS, PALETTE):
        print(f'"{symbol} c {colour}",')
    rows = ['"' + "".join(SYMBOLS[p] for p in row) + '"' for row in pixels]
    print(",\n".join(rows))
    print("};")


if __name__ == "__main__":
    main()
