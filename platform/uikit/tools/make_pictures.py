#!/usr/bin/env python3
"""Draws the kit's own pictures and the ribbon test pictures as PNG files (run from anywhere).

Plain drawing into RGBA pixel rows; PNG written with zlib, so nothing beyond Python is needed.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..'))


def write_png(path, width, height, pixel):
    rows = b''.join(b'\x00' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)
BORDER = (90, 100, 120, 255)
WHITE = (255, 255, 255, 255)
GREEN = (40, 150, 60, 255)
BLUE = (40, 100, 190, 255)


def check_box(x, y, state):
    """state 0 none, 1 empty box, 2 partly (filled square), 3 tick; 16 x 16."""
    if state == 0 or not (2 <= x <= 13 and 2 <= y <= 13):
        return CLEAR
    if x in (2, 13) or y in (2, 13):
        return BORDER
    if state == 2 and 5 <= x <= 10 and 5 <= y <= 10:
        return GREEN
    if state == 3 and ((y == x + 2 and 4 <= x <= 7) or (y == 16 - x and 7 <= x <= 11) or
                       (y == x + 3 and 4 <= x <= 7) or (y == 17 - x and 7 <= x <= 11)):
        return GREEN
    return WHITE


def upload(x, y, size):
    """An arrow pointing up over a tray."""
    s = size / 32.0
    cx = size / 2.0
    if abs(x - cx) <= 3 * s and 10 * s <= y <= 22 * s:
        return BLUE
    if y >= 4 * s and y < 12 * s and abs(x - cx) <= (y - 4 * s) * 1.1:
        return BLUE
    if 25 * s <= y <= 28 * s and 4 * s <= x <= size - 4 * s:
        return BORDER
    return CLEAR


def main_button(x, y):
    dx, dy = x - 15.5, y - 15.5
    r = (dx * dx + dy * dy) ** 0.5
    if r <= 14:
        if 9 <= x <= 22 and (y in (9, 10) or (15 <= y <= 16 and x <= 19)) or (9 <= x <= 10 and 9 <= y <= 23):
            return WHITE
        return (30, 90, 170, 255)
    return CLEAR


write_png(os.path.join(ROOT, 'platform/uikit/resources/tree-checkboxes.png'), 48, 16,
          lambda x, y: check_box(x % 16, y, (0, 1, 3)[x // 16]))
write_png(os.path.join(ROOT, 'platform/uikit/resources/main.png'), 32, 32, main_button)
data = os.path.join(ROOT, 'client/UiParts/tests/data')
write_png(os.path.join(data, 'upload32.png'), 32, 32, lambda x, y: upload(x, y, 32))
write_png(os.path.join(data, 'upload16.png'), 16, 16, lambda x, y: upload(x, y, 16))
write_png(os.path.join(data, 'main.png'), 32, 32, main_button)
