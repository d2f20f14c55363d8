#!/usr/bin/env python3
"""Draws res/close.bmp, the thumbnail's close button: a grey cross on a light round ground, 20 x 20,
24-bit BMP. Run from this folder; the picture is checked in."""
import struct

SIZE = 20
def pixel(x, y):
    cx = cy = (SIZE - 1) / 2
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    on_cross = 5 <= x <= 14 and (abs(x - y) <= 0.8 or abs(x + y - (SIZE - 1)) <= 0.8)
    if on_cross:
        return (255, 255, 255)
    if d <= 9.2:
        return (96, 96, 96)
    return (245, 245, 245)

rows = []
for y in range(SIZE - 1, -1, -1):  # bottom-up
    row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(SIZE)))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    rows.append(row)
data = b"".join(rows)
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open("close.bmp", "wb").write(header + info + data)
