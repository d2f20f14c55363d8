#!/usr/bin/env python3
"""Makes the rebar symbol font resources/fonts/QVIIFONT.TTF (family "QVIIFONT") with Debian's fontforge
(apt install python3-fontforge); needed only to make the file again.

Each capital letter A-Z is a grade mark of its own: a stroked circle with added vertical bars (0-3), a
flag on the stem (none, right, left) and a cross mark (none, a horizontal bar, a slash), so no two
letters look alike. Digits, the point and the space come from DejaVu Sans, a plain sans face whose
licence allows this (Bitstream Vera terms: the font is renamed).

    python3 platform/report/tools/make_qviifont.py [output.ttf]
"""
import os
import sys

import fontforge

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources", "fonts", "QVIIFONT.TTF")
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

EM = 2048
WIDTH = 1400
CX, CY = 700, 620          # the circle's centre
R_OUT, R_IN = 520, 430     # its stroke
K = 0.5523                 # a quarter circle as one cubic


def circle(pen, cx, cy, r, clockwise):
    pts = [(cx + r, cy), (cx, cy + r), (cx - r, cy), (cx, cy - r)]
    if clockwise:
        pts = [pts[0], pts[3], pts[2], pts[1]]
    pen.moveTo(pts[0])
    for i in range(4):
        a, b = pts[i], pts[(i + 1) % 4]
        # control points along the tangents
        ax, ay = a[0] - cx, a[1] - cy
        bx, by = b[0] - cx, b[1] - cy
        sign = -1 if clockwise else 1
        c1 = (a[0] - sign * ay * K, a[1] + sign * ax * K)
        c2 = (b[0] + sign * by * K, b[1] - sign * bx * K)
        pen.curveTo(c1, c2, b)
    pen.closePath()


def box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def quad(pen, points):
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def grade_mark(glyph, index):
    bars = index % 4
    flag = (index // 4) % 3
    cross = (index // 12) % 3
    pen = glyph.glyphPen()
    circle(pen, CX, CY, R_OUT, False)
    pen = glyph.glyphPen(replace=False)
    circle(pen, CX, CY, R_IN, True)
    # vertical bars through the circle, spread evenly
    xs = {0: [], 1: [CX], 2: [CX - 150, CX + 150], 3: [CX - 220, CX, CX + 220]}[bars]
    for x in xs:
        pen = glyph.glyphPen(replace=False)
        box(pen, x - 40, CY - R_OUT, x + 40, CY + R_OUT + 260)
    # a flag at the top of a stem standing on the circle
    if flag:
        pen = glyph.glyphPen(replace=False)
        box(pen, CX - 40, CY + R_OUT - 40, CX + 40, CY + R_OUT + 420)
        d = 1 if flag == 1 else -1
        pen = glyph.glyphPen(replace=False)
        quad(pen, [(CX, CY + R_OUT + 420), (CX + d * 330, CY + R_OUT + 320), (CX, CY + R_OUT + 220)])
    if cross == 1:
        pen = glyph.glyphPen(replace=False)
        box(pen, CX - R_OUT - 60, CY - 40, CX + R_OUT + 60, CY + 40)
    elif cross == 2:
        pen = glyph.glyphPen(replace=False)
        quad(pen, [(CX - R_OUT, CY - R_OUT - 20), (CX - R_OUT + 110, CY - R_OUT - 20),
                   (CX + R_OUT, CY + R_OUT + 20), (CX + R_OUT - 110, CY + R_OUT + 20)])
    glyph.removeOverlap()
    glyph.correctDirection()
    glyph.width = WIDTH


def main():
    font = fontforge.font()
    font.em = EM
    font.ascent = 1638
    font.descent = 410
    font.familyname = "QVIIFONT"
    font.fontname = "QVIIFONT"
    font.fullname = "QVIIFONT"
    font.weight = "Regular"
    font.copyright = "Rebar grade marks of the quantity platform; digits from DejaVu Sans (Bitstream Vera licence)."
    font.version = "1.0"
    font.encoding = "UnicodeFull"

    sans = fontforge.open(SANS)
    sans.em = EM
    for ch in "0123456789. ":
        sans.selection.select(ord(ch))
        sans.copy()
        font.selection.select(ord(ch))
        font.paste()
    sans.close()

    for i, letter in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZ"):
        g = font.createChar(ord(letter), letter)
        grade_mark(g, i)
    font.generate(OUT)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
