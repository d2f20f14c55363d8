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


# The design's bitmaps, by resource number, under resources/bitmaps/. Each is drawn on its mask colour
# (white, or black where the design masks with black), so the kit's image lists cut them as masked images.
WHITE_MASK = (255, 255, 255, 255)
BLACK_MASK = (0, 0, 0, 255)
GREY = (128, 128, 128, 255)
RED = (200, 60, 50, 255)
ORANGE = (230, 150, 40, 255)
NODE_COLOURS = [(40, 100, 190, 255), (40, 150, 60, 255), (200, 60, 50, 255), (230, 150, 40, 255),
                (130, 70, 170, 255), (30, 150, 160, 255), (160, 110, 60, 255), (90, 100, 120, 255)]


def node_image(x, y, index, mask):
    """A 20 x 16 node picture: a filled shape whose form and colour follow the index."""
    colour = NODE_COLOURS[index % len(NODE_COLOURS)]
    form = index % 3
    inside = False
    if form == 0:  # a box with a tab (folder)
        inside = (3 <= x <= 16 and 5 <= y <= 13) or (3 <= x <= 8 and y == 4)
    elif form == 1:  # a sheet
        inside = 5 <= x <= 14 and 2 <= y <= 14
    else:  # a disc
        inside = (x - 9.5) ** 2 + (y - 8) ** 2 <= 30
    if not inside:
        return mask
    if form == 1 and y in (5, 8, 11) and 7 <= x <= 12:
        return WHITE if mask != WHITE_MASK else GREY
    return colour


def check_box14(x, y, state):
    """14 x 16 check boxes: 0 none, 1 unchecked, 2 partly checked, 3 checked (white is the mask)."""
    if state == 0 or not (1 <= x <= 12 and 2 <= y <= 13):
        return WHITE_MASK
    if x in (1, 12) or y in (2, 13):
        return BORDER
    if state == 2 and 4 <= x <= 9 and 5 <= y <= 10:
        return GREEN
    if state == 3 and ((y == x + 3 and 3 <= x <= 6) or (y == 15 - x and 6 <= x <= 10) or
                       (y == x + 4 and 3 <= x <= 6) or (y == 16 - x and 6 <= x <= 10)):
        return GREEN
    return (254, 254, 254, 255)  # nearly white, so the box's inside is not masked away


def doc_link(x, y):
    """9030: a document window with text lines."""
    if not (2 <= x <= 13 and 1 <= y <= 14):
        return WHITE_MASK
    if x in (2, 13) or y in (1, 14) or y == 3:
        return BLUE
    if y in (6, 8, 10, 12) and 4 <= x <= 11:
        return GREY
    return (250, 250, 250, 255)


def wheel_link(x, y):
    """9031: a steering wheel."""
    dx, dy = x - 7.5, y - 7.5
    r = (dx * dx + dy * dy) ** 0.5
    if 5.5 <= r <= 7.2 or r <= 1.8 or (r <= 6 and (abs(dy) <= 0.8 or (dy > 0 and abs(dx) <= 0.8))):
        return (60, 60, 70, 255)
    return WHITE_MASK


def tab_button(x, y, kind):
    """16 x 16 tool buttons: collapse, expand, refresh, edit."""
    if kind in ('collapse', 'expand'):
        if 2 <= x <= 13 and 2 <= y <= 13:
            if x in (2, 13) or y in (2, 13):
                return BORDER
            if y in (7, 8) and 5 <= x <= 10:
                return BLUE
            if kind == 'expand' and x in (7, 8) and 5 <= y <= 10:
                return BLUE
        return WHITE_MASK
    if kind == 'refresh':
        dx, dy = x - 7.5, y - 7.5
        r = (dx * dx + dy * dy) ** 0.5
        if 4 <= r <= 6 and not (dx > 0 and dy < 0):
            return GREEN
        if 8 <= x <= 13 and 1 <= y <= 5 and x - 8 >= abs(y - 3) * 1.2:
            return GREEN
        return WHITE_MASK
    # edit: a pencil across the square
    d = x + y
    if 12 <= d <= 17 and 2 <= x <= 13 and 2 <= y <= 13:
        return ORANGE if x - y < 8 else BORDER
    if x + y >= 22 and x >= 10 and y >= 10:
        return GREY
    return WHITE_MASK


def cube(x, y):
    """40037: a small cube for the 3-D picture, 20 x 20."""
    if 3 <= x <= 12 and 7 <= y <= 16:
        return BLUE if (x in (3, 12) or y in (7, 16)) else (150, 190, 235, 255)
    if 7 <= y <= 16 and 12 < x <= 16 and y >= 7 + (x - 12) - 4 and y <= 16 - (x - 12):
        return (80, 130, 200, 255)
    if 3 <= y < 7 and 3 + (7 - y) <= x <= 12 + (7 - y):
        return (110, 160, 220, 255)
    return WHITE_MASK


def bitmaps():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')

    def strip(name, count, width, height, pixel):
        write_png(os.path.join(out, name + '.png'), count * width, height,
                  lambda x, y: pixel(x % width, y, x // width))

    strip('40004', 2, 20, 16, lambda x, y, i: node_image(x, y, i, WHITE_MASK))
    strip('40007', 15, 20, 16, lambda x, y, i: node_image(x, y, i + 2, BLACK_MASK))
    for n, (number, mask) in enumerate((('40016', WHITE_MASK), ('40019', WHITE_MASK), ('40017', WHITE_MASK),
                                        ('40022', WHITE_MASK), ('40028', WHITE_MASK), ('40059', BLACK_MASK))):
        strip(number, 1, 20, 16, lambda x, y, i, n=n, mask=mask: node_image(x, y, n + 17, mask))
    for number in ('40070', '40009'):
        strip(number, 4, 14, 16, lambda x, y, i: check_box14(x, y, i))
    strip('9030', 1, 16, 16, lambda x, y, i: doc_link(x, y))
    strip('9031', 1, 16, 16, lambda x, y, i: wheel_link(x, y))
    for number, kind in (('9039', 'collapse'), ('9040', 'expand'), ('40063', 'refresh'), ('40069', 'edit')):
        strip(number, 1, 16, 16, lambda x, y, i, kind=kind: tab_button(x, y, kind))
    strip('40037', 1, 20, 20, lambda x, y, i: cube(x, y))


bitmaps()


# The transfer manager's pictures. 127 and 128 are its small and big icons (transparent around the
# drawing); 147 holds its task rows' three status images (upload, paused, download) and 133 the failed
# one, drawn on the mask colour RGB(192,192,192) its image list cuts them with.
SILVER_MASK = (192, 192, 192, 255)


def ferry_icon(x, y, size):
    """Two arrows on a disc: up (blue) on the left, down (green) on the right."""
    s = size / 16.0
    dx, dy = x + 0.5 - size / 2.0, y + 0.5 - size / 2.0
    if dx * dx + dy * dy > (7.6 * s) ** 2:
        return CLEAR
    u, v = (x + 0.5) / s, (y + 0.5) / s  # in 16-pixel units
    if 4.2 <= u <= 6.2 and 6 <= v <= 12.5 or (2.5 <= v < 6 and abs(u - 5.2) <= (v - 2.5) * 0.9):
        return WHITE
    if 9.8 <= u <= 11.8 and 3.5 <= v <= 10 or (10 < v <= 13.5 and abs(u - 10.8) <= (13.5 - v) * 0.9):
        return WHITE
    return BLUE if dx < 0 else GREEN


def status_image(x, y, kind):
    """16 x 16 task status images: 'up', 'pause', 'down', 'failed'."""
    if kind == 'up':
        if 6 <= x <= 9 and 7 <= y <= 13 or (2 <= y < 7 and abs(x - 7.5) <= (y - 1.5) * 1.1):
            return BLUE
        return SILVER_MASK
    if kind == 'down':
        if 6 <= x <= 9 and 2 <= y <= 8 or (8 < y <= 13 and abs(x - 7.5) <= (13.5 - y) * 1.1):
            return GREEN
        return SILVER_MASK
    if kind == 'pause':
        if 3 <= y <= 12 and (4 <= x <= 6 or 9 <= x <= 11):
            return ORANGE
        return SILVER_MASK
    # failed: a red disc with a white cross
    dx, dy = x - 7.5, y - 7.5
    if dx * dx + dy * dy > 43:
        return SILVER_MASK
    if abs(abs(dx) - abs(dy)) <= 0.8 and abs(dx) <= 3.6:
        return WHITE
    return RED


def ferry_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    write_png(os.path.join(out, '127.png'), 16, 16, lambda x, y: ferry_icon(x, y, 16))
    write_png(os.path.join(out, '128.png'), 32, 32, lambda x, y: ferry_icon(x, y, 32))
    kinds = ('up', 'pause', 'down')
    write_png(os.path.join(out, '147.png'), 48, 16, lambda x, y: status_image(x % 16, y, kinds[x // 16]))
    write_png(os.path.join(out, '133.png'), 16, 16, lambda x, y: status_image(x, y, 'failed'))


ferry_pictures()


write_png(os.path.join(ROOT, 'platform/uikit/resources/tree-checkboxes.png'), 48, 16,
          lambda x, y: check_box(x % 16, y, (0, 1, 3)[x // 16]))
write_png(os.path.join(ROOT, 'platform/uikit/resources/main.png'), 32, 32, main_button)
data = os.path.join(ROOT, 'desktop/UiParts/tests/data')
write_png(os.path.join(data, 'upload32.png'), 32, 32, lambda x, y: upload(x, y, 32))
write_png(os.path.join(data, 'upload16.png'), 16, 16, lambda x, y: upload(x, y, 16))
write_png(os.path.join(data, 'main.png'), 32, 32, main_button)


# The client's own pictures: the slider button's two bitmaps and the welcome picture of the main view.
def write_bmp(path, width, height, pixel):
    """A 24-bit BMP (rows bottom to top, each padded to 4 bytes)."""
    pad = (4 - width * 3 % 4) % 4
    rows = b''.join(b''.join(bytes(pixel(x, y)[2::-1]) for x in range(width)) + b'\x00' * pad
                    for y in reversed(range(height)))
    header = b'BM' + struct.pack('<IHHI', 54 + len(rows), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(header + info + rows)


# Baseline JPEG (YCbCr 4:4:4, the standard tables at about quality 90), for the one skin picture the
# launcher names as a JPEG. Plain Python like the rest: a float DCT per 8 x 8 block and the standard
# Huffman tables.
_ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27,
           20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58,
           59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
_LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
           14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113,
           92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
_CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99,
             99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
# (code lengths 1..16, symbols) of the four standard tables.
_DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
_DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
_AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    '01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728'
    '292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a83848586878889'
    '8a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2'
    'e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa'))
_AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    '000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a26'
    '2728292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a828384858687'
    '88898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9da'
    'e2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa'))


def _huffman_codes(table):
    counts, symbols = table
    codes, code, k = {}, 0, 0
    for length, count in enumerate(counts, 1):
        for _ in range(count):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def write_jpeg(path, width, height, pixel, quality=90):
    import math
    scale = 5000 // quality if quality < 50 else 200 - quality * 2
    tables = [[min(max((q * scale + 50) // 100, 1), 255) for q in base] for base in (_LUMA_Q, _CHROMA_Q)]
    cos = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
    norm = [math.sqrt(0.5) if u == 0 else 1.0 for u in range(8)]
    huff = [(_huffman_codes(_DC_LUMA), _huffman_codes(_AC_LUMA)),
            (_huffman_codes(_DC_CHROMA), _huffman_codes(_AC_CHROMA))]
    bits = bytearray()
    acc, used = 0, 0

    def put(code, length):
        nonlocal acc, used
        acc = (acc << length) | code
        used += length
        while used >= 8:
            used -= 8
            byte = (acc >> used) & 0xff
            bits.append(byte)
            if byte == 0xff:
                bits.append(0)
        acc &= (1 << used) - 1

    def magnitude(v):
        size = abs(v).bit_length()
        return size, (v if v >= 0 else v + (1 << size) - 1)

    planes = [[[0.0] * width for _ in range(height)] for _ in range(3)]
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)[:3]
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = [[planes[c][min(by + y, height - 1)][min(bx + x, width - 1)] for x in range(8)]
                         for y in range(8)]
                coeffs = [0] * 64
                for v in range(8):
                    for u in range(8):
                        total = sum(block[y][x] * cos[u][x] * cos[v][y] for y in range(8) for x in range(8))
                        coeffs[v * 8 + u] = total * norm[u] * norm[v] / 4
                q = tables[0 if c == 0 else 1]
                zz = [int(round(coeffs[_ZIGZAG[i]] / q[_ZIGZAG[i]])) for i in range(64)]
                dc_codes, ac_codes = huff[0 if c == 0 else 1]
                size, value = magnitude(zz[0] - previous[c])
                previous[c] = zz[0]
                put(*dc_codes[size])
                if size:
                    put(value, size)
                run = 0
                for i in range(1, 64):
                    if zz[i] == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(*ac_codes[0xf0])
                        run -= 16
                    size, value = magnitude(zz[i])
                    put(*ac_codes[(run << 4) | size])
                    put(value, size)
                    run = 0
                if run:
                    put(*ac_codes[0x00])
    if used:
        put((1 << (8 - used)) - 1, 8 - used)

    def segment(marker, data):
        return bytes([0xff, marker]) + struct.pack('>H', len(data) + 2) + data

    out = b'\xff\xd8' + segment(0xe0, b'JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00')
    for index, table in enumerate(tables):
        out += segment(0xdb, bytes([index]) + bytes(table[_ZIGZAG[i]] for i in range(64)))
    out += segment(0xc0, struct.pack('>BHHB', 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for tc, index, table in ((0, 0, _DC_LUMA), (1, 0, _AC_LUMA), (0, 1, _DC_CHROMA), (1, 1, _AC_CHROMA)):
        out += segment(0xc4, bytes([(tc << 4) | index]) + bytes(table[0]) + bytes(table[1]))
    out += segment(0xda, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += bytes(bits) + b'\xff\xd9'
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(out)


def slider_arrow(x, y, left):
    """7 x 43: a rounded grip with a small arrow pointing left (collapse) or right (restore)."""
    if x == 0 or x == 6 or y == 0 or y == 42:
        return (150, 170, 200, 255)
    d = abs(y - 21)
    tip = 2 if left else 4
    if d <= 2 and (x - tip) * (1 if left else -1) >= d and abs(x - tip) <= 2:
        return (40, 70, 130, 255)
    return (214, 226, 242, 255)


def welcome(x, y, width, height):
    """A calm sky-to-white field with a row of building outlines and a ruler line."""
    base = (int(190 + 60 * y / height), int(215 + 40 * y / height), 250)
    ground = height * 3 // 4
    if y >= ground:
        return (235, 240, 245, 255)
    blocks = ((30, 60, 110), (75, 120, 70), (130, 170, 140), (185, 215, 90), (230, 280, 120), (295, 330, 80))
    for left, right, tall in blocks:
        sx = x * 360 // width
        if left <= sx < right and y >= ground - tall * height // 240:
            edge = sx in (left, right - 1) or y == ground - tall * height // 240
            window = (sx - left) % 8 in (3, 4) and (ground - y) % 12 in (4, 5, 6, 7)
            if edge:
                return (60, 90, 140, 255)
            return (120, 160, 210, 255) if window else (245, 248, 252, 255)
    if y == ground - 1 or (y > ground - 6 and x % 20 == 0):
        return (60, 90, 140, 255)
    return base + (255,)


def client_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    write_png(os.path.join(out, '233.png'), 7, 43, lambda x, y: slider_arrow(x, y, True))
    write_png(os.path.join(out, '232.png'), 7, 43, lambda x, y: slider_arrow(x, y, False))
    write_bmp(os.path.join(ROOT, 'client/KVXClient/common/xuexi.bmp'), 360, 240, lambda x, y: welcome(x, y, 360, 240))


client_pictures()


# The client's toast pictures, 22 x 21 (15 x 13 dialog units): a sheet with the discipline's mark,
# normal (rebar 244, civil 245, installation 243, cost 246) and failed (254, 252, 253, 251: the mark
# greyed under a red cross).
def toast_mark(x, y, discipline):
    if discipline == 'rebar':  # three bars, ribbed
        if y in (6, 7, 11, 12, 16, 17) and 5 <= x <= 16:
            return (70, 90, 120) if (x + y) % 3 else (40, 55, 80)
    elif discipline == 'civil':  # a small building with windows
        if 5 <= x <= 16 and 5 <= y <= 17:
            if x in (5, 16) or y in (5, 17):
                return (150, 60, 40)
            return (250, 230, 200) if (x - 7) % 3 in (0, 1) and (y - 7) % 3 in (0, 1) and x < 15 else (200, 90, 60)
    elif discipline == 'install':  # a pipe with an elbow
        if (8 <= x <= 10 and 5 <= y <= 14) or (8 <= x <= 16 and 12 <= y <= 14):
            return (30, 130, 70)
        if (x == 7 or x == 11) and 5 <= y <= 11 or (y == 11 or y == 15) and 11 <= x <= 16:
            return (20, 90, 50)
    elif discipline == 'cost':  # a coin with a currency sign
        d = (x - 10.5) ** 2 + (y - 11) ** 2
        if d <= 36:
            sign = (x - y == 0 and 7 <= y <= 10) or (x + y == 21 and 7 <= y <= 10) \
                or (x in (10, 11) and 10 <= y <= 15) or (y in (11, 13) and 8 <= x <= 13)
            if sign:
                return (120, 80, 0)
            return (190, 140, 20) if d > 25 else (240, 200, 60)
    return None


def toast_picture(x, y, discipline, failed):
    if failed and 11 <= x <= 20 and 10 <= y <= 19 and (x - 15.5) ** 2 + (y - 14.5) ** 2 <= 20.5:
        dx, dy = x - 15.5, y - 14.5
        return WHITE if abs(dx - dy) <= 1 and abs(dx) <= 2.5 or abs(dx + dy) <= 1 and abs(dx) <= 2.5 else (200, 30, 30, 255)
    if x in (2, 19) and 1 <= y <= 19 or y in (1, 19) and 2 <= x <= 19:
        return BORDER
    if not (3 <= x <= 18 and 2 <= y <= 18):
        return CLEAR
    mark = toast_mark(x, y, discipline)
    if mark is None:
        return WHITE
    if failed:
        grey = (mark[0] + mark[1] + mark[2]) // 3
        grey = min(grey + 60, 220)
        return (grey, grey, grey, 255)
    return mark + (255,)


def toast_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    for number, discipline, failed in ((244, 'rebar', False), (245, 'civil', False), (243, 'install', False),
                                       (246, 'cost', False), (254, 'rebar', True), (252, 'civil', True),
                                       (253, 'install', True), (251, 'cost', True)):
        write_png(os.path.join(out, '%d.png' % number), 22, 21,
                  lambda x, y, d=discipline, f=failed: toast_picture(x, y, d, f))


toast_pictures()


# The project desk's pictures: the status strip 11004 (16 x 16 on grey 192: tick in a box, question
# mark, sheets with a magnifier) and the authorisation header strip 224 (12 x 12 on magenta: empty
# box, filled square, ticked box).
SILVER_MASK = (192, 192, 192, 255)
MAGENTA_MASK = (255, 0, 255, 255)


def desk_status(x, y, index):
    if index == 0:
        if (2 <= x <= 13 and y in (2, 13)) or (2 <= y <= 13 and x in (2, 13)):
            return BORDER
        if (y == x + 2 and 4 <= x <= 7) or (y == 16 - x and 7 <= x <= 11) or (y == x + 3 and 4 <= x <= 7) or (y == 17 - x and 7 <= x <= 11):
            return GREEN
        return WHITE if 3 <= x <= 12 and 3 <= y <= 12 else SILVER_MASK
    if index == 1:
        dx, dy = x - 7.5, y - 5.5
        r = (dx * dx + dy * dy) ** 0.5
        if 2.5 <= r <= 4.2 and not (dx < 0 and dy > 0):
            return BLUE
        if x in (7, 8) and 9 <= y <= 10:
            return BLUE
        if x in (7, 8) and 12 <= y <= 13:
            return BLUE
        return SILVER_MASK
    dx, dy = x - 10, y - 10
    if 3 <= dx * dx + dy * dy <= 9:
        return BORDER
    if x - y == 0 and 12 <= x <= 14:
        return BORDER
    if 2 <= x <= 9 and 1 <= y <= 11 and (x in (2, 9) or y in (1, 11)):
        return BLUE
    if 3 <= x <= 8 and 2 <= y <= 10:
        return (250, 250, 250, 255)
    return SILVER_MASK


def desk_header(x, y, index):
    if not (1 <= x <= 10 and 1 <= y <= 10):
        return MAGENTA_MASK
    if x in (1, 10) or y in (1, 10):
        return BORDER
    if index == 1 and 3 <= x <= 8 and 3 <= y <= 8:
        return GREEN
    if index == 2 and ((y == x + 1 and 3 <= x <= 5) or (y == 11 - x and 5 <= x <= 8)):
        return GREEN
    return WHITE


def desk_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    write_png(os.path.join(out, '11004.png'), 48, 16, lambda x, y: desk_status(x % 16, y, x // 16))
    write_png(os.path.join(out, '224.png'), 36, 12, lambda x, y: desk_header(x % 12, y, x // 12))


desk_pictures()


# The audit window's pictures: 146 its report trees' images (a report sheet, a folder; white mask)
# and 149 the display settings' check-column header (none, some, all; magenta mask, as 224).
def audit_tree(x, y, index):
    if index == 0:
        if not (3 <= x <= 12 and 1 <= y <= 14):
            return WHITE_MASK
        if x in (3, 12) or y in (1, 14):
            return BORDER
        return BLUE if y in (4, 7, 10) and 5 <= x <= 10 else (250, 250, 250, 255)
    if not (1 <= x <= 14 and 3 <= y <= 13):
        return WHITE_MASK
    if y == 3 and x > 6:
        return WHITE_MASK
    return (200, 140, 40, 255) if x in (1, 14) or y in (3, 4, 13) else ORANGE


def audit_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    write_png(os.path.join(out, '146.png'), 32, 16, lambda x, y: audit_tree(x % 16, y, x // 16))
    write_png(os.path.join(out, '149.png'), 36, 12, lambda x, y: desk_header(x % 12, y, x // 12))


audit_pictures()


# The timing plan's pictures. Bitmaps by number: 19024 the plan manager's tree (two 20 x 16 images, white
# mask), 19027 the plan dialogs' model tree (15 images, black mask) with the single images 19030, 19035,
# 19036, 19041 (white mask) and 19045 (black mask), the check states 19049 and 19012 (14 pixels wide:
# none, unchecked, partly, checked; white mask), the check-column header 19009 (14 pixels: none, some,
# all; magenta mask) and the frame's icon 19014 (32 x 32, transparent around). The PNG resources
# resources/png/<name>.png are 16 x 16 toolbar and cell pictures, transparent around.
def header14(x, y, index):
    if not (1 <= x <= 12 and 1 <= y <= 12):
        return MAGENTA_MASK
    if x in (1, 12) or y in (1, 12):
        return BORDER
    if index == 1 and 4 <= x <= 9 and 4 <= y <= 9:
        return GREEN
    if index == 2 and ((y == x + 2 and 3 <= x <= 6) or (y == 14 - x and 6 <= x <= 10) or (y == x + 3 and 3 <= x <= 6)):
        return GREEN
    return WHITE


def plan_icon(x, y):
    """19014: a chart sheet with three staggered bars."""
    if not (2 <= x <= 29 and 3 <= y <= 28):
        return CLEAR
    if x in (2, 29) or y in (3, 28):
        return BORDER
    if y in (6, 7):
        return (150, 170, 200, 255)
    for row, (left, right, colour) in enumerate(((5, 15, BLUE), (11, 22, GREEN), (17, 27, ORANGE))):
        top = 10 + row * 6
        if top <= y <= top + 3 and left <= x <= right:
            return colour
    return WHITE


def toolbar_glyph(x, y, name):
    """16 x 16 pictures of the plan's toolbar, list and status cells."""
    dx, dy = x - 7.5, y - 7.5
    r = (dx * dx + dy * dy) ** 0.5
    if name == 'IDR_EDIT_PLAN':
        if 12 <= x + y <= 16 and 2 <= x <= 13 and 2 <= y <= 13:
            return ORANGE if x - y < 8 else BORDER
        if x + y >= 22 and x >= 10 and y >= 10 and x <= 13 and y <= 13:
            return GREY
        return CLEAR
    if name == 'IDR_VIEW_PLAN':
        if 3.2 <= r <= 5 and x <= 11 and y <= 11:
            return BLUE
        if x == y and 10 <= x <= 14 or x == y + 1 and 10 <= x <= 14:
            return BORDER
        return CLEAR
    if name == 'IDR_DEL_PLAN':
        if 2 <= x <= 13 and 2 <= y <= 13 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1):
            return RED
        return CLEAR
    if name == 'IDR_TASK_STATUS':
        # a chain link of two rings
        for cx in (5, 10):
            d = ((x - cx) ** 2 + (y - 7.5) ** 2) ** 0.5
            if 2.2 <= d <= 3.6:
                return BLUE
        return CLEAR
    if name == 'IDR_SAVE_PNG':
        if 2 <= x <= 13 and 2 <= y <= 13:
            if 5 <= x <= 10 and 2 <= y <= 6:
                return WHITE
            if 4 <= x <= 11 and 9 <= y <= 13:
                return (230, 230, 230, 255)
            return BLUE
        return CLEAR
    if name == 'IDR_IMPORT_PNG':
        if 6 <= x <= 9 and 1 <= y <= 7:
            return GREEN
        if 8 <= y <= 11 and abs(x - 7.5) <= 11 - y:
            return GREEN
        if 13 <= y <= 14 and 2 <= x <= 13 or (x in (2, 13) and 10 <= y <= 14):
            return BORDER
        return CLEAR
    if name == 'IDR_INFO_PNG':
        if r <= 7:
            if (x in (7, 8) and (y in (3, 4) or 6 <= y <= 12)):
                return WHITE
            return BLUE
        return CLEAR
    if name == 'IDR_REL_PNG':
        for cx, cy in ((3.5, 3.5), (12, 7.5), (3.5, 12)):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 5:
                return GREEN
        if (y == 4 + (x - 3) // 2 and 4 <= x <= 11) or (y == 11 - (x - 3) // 2 and 4 <= x <= 11):
            return BORDER
        return CLEAR
    if name == 'IDR_DISPLAY_SET':
        if y in (3, 8, 13) and 1 <= x <= 14:
            return BORDER
        if (x in (4, 5) and 1 <= y <= 5) or (x in (10, 11) and 6 <= y <= 10) or (x in (6, 7) and 11 <= y <= 15):
            return BLUE
        return CLEAR
    if name == 'IDR_QUIT_PNG':
        if 2 <= x <= 8 and 1 <= y <= 14 and (x in (2, 8) or y in (1, 14)):
            return BORDER
        if y in (7, 8) and 6 <= x <= 14 or (10 <= x <= 14 and abs(y - 7.5) <= x - 9.5 and x <= 13 and abs(y - 7.5) <= 14 - x):
            return RED
        return CLEAR
    if name == 'IDR_TIME_LOCATE':
        if 5.5 <= r <= 7:
            return BORDER
        if (x in (7, 8) and 3 <= y <= 8) or (y in (7, 8) and 7 <= x <= 11):
            return RED
        return CLEAR
    return CLEAR


def timeline_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')

    def strip(name, count, width, height, pixel):
        write_png(os.path.join(out, name + '.png'), count * width, height,
                  lambda x, y: pixel(x % width, y, x // width))

    strip('19024', 2, 20, 16, lambda x, y, i: node_image(x, y, i, WHITE_MASK))
    strip('19027', 15, 20, 16, lambda x, y, i: node_image(x, y, i + 3, BLACK_MASK))
    for n, (number, mask) in enumerate((('19030', WHITE_MASK), ('19035', WHITE_MASK), ('19036', WHITE_MASK),
                                        ('19041', WHITE_MASK), ('19045', BLACK_MASK))):
        strip(number, 1, 20, 16, lambda x, y, i, n=n, mask=mask: node_image(x, y, n + 20, mask))
    for number in ('19049', '19012'):
        strip(number, 4, 14, 16, lambda x, y, i: check_box14(x, y, i))
    strip('19009', 3, 14, 14, lambda x, y, i: header14(x, y, i))
    write_png(os.path.join(out, '19014.png'), 32, 32, plan_icon)
    png = os.path.join(ROOT, 'platform/uikit/resources/png')
    for name in ('IDR_EDIT_PLAN', 'IDR_VIEW_PLAN', 'IDR_DEL_PLAN', 'IDR_TASK_STATUS', 'IDR_SAVE_PNG',
                 'IDR_IMPORT_PNG', 'IDR_INFO_PNG', 'IDR_REL_PNG', 'IDR_DISPLAY_SET', 'IDR_QUIT_PNG',
                 'IDR_TIME_LOCATE'):
        write_png(os.path.join(png, name + '.png'), 16, 16, lambda x, y, name=name: toolbar_glyph(x, y, name))


timeline_pictures()

# The analysis-object dialog's pictures: the search box's clear button 5005 (a grey cross in a ring)
# and 5006 (the same in red while the pointer is over it), 21 x 21 on white; the rebar grade glyph
# strip 5007, 22 glyphs of 16 x 16 on silver in the grade order of the selected-items list (grades
# 1-5, 11-15, 21-25, 31-35, then 6 and 7); the plan match grids' status strip 17002 (tick, question
# mark, magnifier; the desk's status pictures).
def clear_button(x, y, hover):
    dx, dy = x - 10, y - 10
    r = (dx * dx + dy * dy) ** 0.5
    ink = (200, 40, 40, 255) if hover else (120, 120, 120, 255)
    if 7.2 <= r <= 8.6:
        return ink
    if r < 7.2 and (abs(dx - dy) <= 0.8 or abs(dx + dy) <= 0.8) and abs(dx) <= 3.5:
        return ink
    return WHITE


GRADE_COLOURS = [(40, 100, 190, 255), (40, 150, 60, 255), (200, 110, 20, 255), (160, 40, 160, 255)]


def grade_glyph(x, y, index):
    """A ring with a bar through it (the diameter sign); the family's colour and its bar count."""
    if index >= 20:
        # 6 and 7: a square and a diamond, dark red and teal.
        ink = (150, 30, 30, 255) if index == 20 else (20, 130, 130, 255)
        if index == 20 and (x in (3, 12) or y in (3, 12)) and 3 <= x <= 12 and 3 <= y <= 12:
            return ink
        if index == 21 and abs(x - 7.5) + abs(y - 7.5) in (5.0, 6.0):
            return ink
        return SILVER_MASK
    family, bars = index // 5, index % 5 + 1
    ink = GRADE_COLOURS[family]
    dx, dy = x - 7.5, y - 7.5
    r = (dx * dx + dy * dy) ** 0.5
    if 4.6 <= r <= 6.0:
        return ink
    if x in (7, 8) and 1 <= y <= 14:
        return ink
    # Bars: short ticks down the right edge, one per step of the grade.
    if x >= 13 and y in range(1, 1 + 3 * bars, 3):
        return ink
    return SILVER_MASK


def dispatch_clear_button(x, y, hot):
    """15010 and 15011: the item selection's clear button, a small blue cross on white (on light blue
    while the pointer is over it), 21 x 21."""
    dx, dy = x - 10, y - 10
    if (abs(dx - dy) <= 0.8 or abs(dx + dy) <= 0.8) and abs(dx) <= 4:
        return (40, 100, 190, 255)
    return (215, 230, 248, 255) if hot else WHITE


def lens_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    write_png(os.path.join(out, '5005.png'), 21, 21, lambda x, y: clear_button(x, y, False))
    write_png(os.path.join(out, '5006.png'), 21, 21, lambda x, y: clear_button(x, y, True))
    write_png(os.path.join(out, '5007.png'), 352, 16, lambda x, y: grade_glyph(x % 16, y, x // 16))
    write_png(os.path.join(out, '17002.png'), 48, 16, lambda x, y: desk_status(x % 16, y, x // 16))
    write_png(os.path.join(out, '15010.png'), 21, 21, lambda x, y: dispatch_clear_button(x, y, False))
    write_png(os.path.join(out, '15011.png'), 21, 21, lambda x, y: dispatch_clear_button(x, y, True))


lens_pictures()


# The cockpit's view toolbar, bitmap 3046: 24 images of 16 x 16, silver mask. Drawn are the ones the
# bar uses: 2 top view, 3 front view, 4 south-east view, 5 pan, 6 orbit, 23 the floor tree; the
# others stay empty.
def view_box(x, y, face):
    """A box seen from above (face 'top'), from the front ('front') or from the south-east ('iso')."""
    if face == 'top':
        if 3 <= x <= 12 and 3 <= y <= 12:
            return BORDER if x in (3, 12) or y in (3, 12) else (120, 170, 230, 255)
        return SILVER_MASK
    if face == 'front':
        if 2 <= x <= 13 and 5 <= y <= 13:
            if x in (2, 13) or y in (5, 13):
                return BORDER
            return (230, 180, 90, 255) if y >= 10 else (120, 170, 230, 255)
        return SILVER_MASK
    # iso: top rhombus, left and right faces
    cx = 7.5
    if 2 <= y <= 6 and abs(x - cx) <= 2 * (y - 1) and abs(x - cx) <= 2 * (7 - y):
        return (170, 205, 240, 255)
    if 6 <= y <= 14 and 2 <= x <= 13:
        top = 6 + abs(x - cx) / 2
        bottom = 14 - (cx - abs(x - cx)) / 2 + 1
        if top <= y <= bottom:
            if x in (2, 13) or abs(x - cx) < 0.6:
                return BORDER
            return (90, 140, 210, 255) if x < cx else (60, 105, 170, 255)
    return SILVER_MASK


def pan_hand(x, y):
    """Four arrows from the middle."""
    ink = (40, 100, 190, 255)
    if (x in (7, 8) and 2 <= y <= 13) or (y in (7, 8) and 2 <= x <= 13):
        return ink
    for tip_x, tip_y, dx, dy in ((7.5, 1, 0, 1), (7.5, 14, 0, -1), (1, 7.5, 1, 0), (14, 7.5, -1, 0)):
        along = (x - tip_x) * dx + (y - tip_y) * dy
        across = abs((x - tip_x) * dy - (y - tip_y) * dx)
        if 0 <= along <= 3 and across <= along + 0.5:
            return ink
    return SILVER_MASK


def orbit_arrow(x, y):
    """A ring open at the upper right with an arrow head at its upper end."""
    ink = (40, 150, 60, 255)
    dx, dy = x - 7.5, y - 7.5
    r = (dx * dx + dy * dy) ** 0.5
    if 4.5 <= r <= 6.3 and not (dx > 1.5 and dy < -1.5):
        return ink
    # The head: a small triangle pointing right at the ring's top.
    if 7 <= x <= 11 and 0 <= y <= 4 and abs(y - 2) <= (11 - x) / 2:
        return ink
    return SILVER_MASK


def floor_stack(x, y):
    """Three slabs one above the other."""
    for top in (2, 7, 12):
        if top <= y <= top + 2 and 2 <= x <= 13:
            return BORDER if y == top + 2 or x in (2, 13) else (230, 180, 90, 255)
    return SILVER_MASK


def cockpit_view_strip(x, y, index):
    if index == 2:
        return view_box(x, y, 'top')
    if index == 3:
        return view_box(x, y, 'front')
    if index == 4:
        return view_box(x, y, 'iso')
    if index == 5:
        return pan_hand(x, y)
    if index == 6:
        return orbit_arrow(x, y)
    if index == 23:
        return floor_stack(x, y)
    return SILVER_MASK


def cockpit_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/bitmaps')
    write_png(os.path.join(out, '3046.png'), 24 * 16, 16, lambda x, y: cockpit_view_strip(x % 16, y, x // 16))


cockpit_pictures()


# The launcher's skin (launcher/KVXShell/shell/skin/, copied into build/shell/skin/): the login
# dialog's background body-FQ.png (420 x 316, a deep blue ground lightening to the bottom with a pale
# band behind the inputs), the sign-in button login.png (243 x 36, an arrow into a bar), the server
# row's button set.png (24 x 36, a white cog), the product mark TavrelFQ.png (168 x 64, a cube over the
# product's name), the close button CloseWnd.png (20 x 20, a white cross), the error icon wrong.png (16 x 16, a
# white cross on a red disc) and the check-box strip CheckBoxList.bmp (4 x 15 x 15: clear, ticked,
# clear under the pointer, ticked under the pointer; magenta ground).
def login_body(x, y):
    t = y / 315.0
    r, g, b = int(18 + 30 * t), int(52 + 60 * t), int(98 + 70 * t)
    # A soft light band where the inputs stand.
    if 70 <= y <= 290:
        edge = min(y - 70, 290 - y, 20) / 20.0
        r, g, b = int(r + 18 * edge), int(g + 22 * edge), int(b + 26 * edge)
    # Faint diagonal lines across the top.
    if y < 64 and (x + y) % 24 == 0:
        r, g, b = r + 14, g + 18, b + 24
    return (min(r, 255), min(g, 255), min(b, 255), 255)


def rounded_inside(x, y, width, height, radius):
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def login_button(x, y):
    if not rounded_inside(x, y, 243, 36, 5):
        return CLEAR
    t = y / 35.0
    ground = (int(70 + 40 * (1 - t)), int(160 + 40 * (1 - t)), int(215 + 30 * (1 - t)), 255)
    # An arrow into a bar, in white, centred.
    dx, dy = x - 121, y - 18
    if -14 <= dx <= 2 and abs(dy) <= 1:
        return WHITE
    if 0 <= dx <= 8 and abs(dy) <= 8 - dx and abs(dy) >= 6 - dx:
        return WHITE
    if 10 <= dx <= 12 and abs(dy) <= 10:
        return WHITE
    return ground


def cog(x, y):
    dx, dy = x - 11.5, y - 17.5
    r = (dx * dx + dy * dy) ** 0.5
    if r <= 3:
        return CLEAR
    if r <= 7.5:
        return WHITE
    if r <= 10:
        import math
        angle = math.atan2(dy, dx)
        if (angle * 8 / math.pi) % 2 < 1:
            return WHITE
    return CLEAR


# The product's name under the mark, "Tavrel Polvane" as the launcher's caption names it: glyphs of
# 5 x 7 cells (lower-case letters on the bottom five rows, "l" and the capitals the whole seven), drawn
# two pixels a cell.
WORDMARK_GLYPHS = {
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'a': ['.....', '.....', '.###.', '....#', '.####', '#...#', '.####'],
    'e': ['.....', '.....', '.###.', '#...#', '#####', '#....', '.###.'],
    'l': ['.##..', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'n': ['.....', '.....', '#.##.', '##..#', '#...#', '#...#', '#...#'],
    'o': ['.....', '.....', '.###.', '#...#', '#...#', '#...#', '.###.'],
    'r': ['.....', '.....', '#.##.', '##..#', '#....', '#....', '#....'],
    'v': ['.....', '.....', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
}
WORDMARK = 'Tavrel Polvane'
WORDMARK_CELL = 2
WORDMARK_ADVANCE = 6  # cells: a glyph and its gap; a blank is half of it
PRODUCT_MARK_SIZE = (168, 64)


def wordmark_lit(u, v):
    # u, v: cells from the wordmark's top-left corner.
    left = 0
    for ch in WORDMARK:
        advance = WORDMARK_ADVANCE // 2 if ch == ' ' else WORDMARK_ADVANCE
        if left <= u < left + advance:
            rows = WORDMARK_GLYPHS.get(ch)
            return bool(rows) and 0 <= v < 7 and u - left < 5 and rows[v][u - left] == '#'
        left += advance
    return False


def wordmark_cells():
    return sum(WORDMARK_ADVANCE // 2 if ch == ' ' else WORDMARK_ADVANCE for ch in WORDMARK) - 1


def product_mark(x, y):
    # A cube (three shaded faces) above the product's name.
    width, height = PRODUCT_MARK_SIZE
    cx, top = width // 2, 4
    face_top = (190, 225, 250, 255)
    face_left = (110, 170, 230, 255)
    face_right = (60, 120, 200, 255)
    u, v = x - cx, y - top
    if 0 <= v <= 36 and abs(u) <= 20:
        if v <= 12 - abs(u) * 0.5 + 12 and v >= 12 - (20 - abs(u)) * 0.6 and v <= 12 + (20 - abs(u)) * 0.6 - 2:
            return face_top if v < 12 else (face_left if u < 0 else face_right)
        if v >= 12 and v <= 36 - abs(u) * 0.6:
            return face_left if u < 0 else face_right
    text_left = (width - wordmark_cells() * WORDMARK_CELL) // 2
    text_top = height - 2 - 7 * WORDMARK_CELL
    if x >= text_left and y >= text_top and wordmark_lit((x - text_left) // WORDMARK_CELL, (y - text_top) // WORDMARK_CELL):
        return WHITE
    return CLEAR


def close_cross(x, y):
    if 4 <= x <= 15 and 4 <= y <= 15 and (abs(x - y) <= 1 or abs(x + y - 19) <= 1):
        return WHITE
    return CLEAR


def wrong_icon(x, y):
    dx, dy = x - 7.5, y - 7.5
    if dx * dx + dy * dy > 56:
        return CLEAR
    if 4 <= x <= 11 and 4 <= y <= 11 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0):
        return WHITE
    return (220, 50, 50, 255)


def check_strip(x, y):
    state, u = x // 15, x % 15
    magenta = (255, 0, 255, 255)
    hover = state >= 2
    ticked = state % 2 == 1
    if 1 <= u <= 13 and 1 <= y <= 13:
        if u in (1, 13) or y in (1, 13):
            return (255, 255, 255, 255) if hover else (200, 220, 240, 255)
        if ticked and ((u - 3 == (y - 7) * -1 + 3 and 3 <= u <= 6) or (y == 16 - u and 6 <= u <= 11)):
            return (40, 100, 190, 255)
        if ticked and 3 <= u <= 11 and (y == 10 - abs(u - 6) if u < 6 else y == 16 - u) :
            return (40, 100, 190, 255)
        return (255, 255, 255, 255)
    return magenta


# The client download dialog's (and the frame's) background body-QX.jpg (484 x 150): the login's deep
# blue, lightening to the right, with the same faint diagonal lines along the top.
def download_body(x, y):
    t = x / 483.0
    r, g, b = int(24 + 20 * t), int(54 + 26 * t), int(102 + 30 * t)
    if y < 40 and (x + y) % 24 == 0:
        r, g, b = r + 12, g + 16, b + 22
    return (r, g, b, 255)


def shell_skin():
    out = os.path.join(ROOT, 'launcher/KVXShell/shell/skin')
    write_png(os.path.join(out, 'body-FQ.png'), 420, 316, login_body)
    write_jpeg(os.path.join(out, 'body-QX.jpg'), 484, 150, download_body)
    write_png(os.path.join(out, 'login.png'), 243, 36, login_button)
    write_png(os.path.join(out, 'set.png'), 24, 36, cog)
    write_png(os.path.join(out, 'TavrelFQ.png'), *PRODUCT_MARK_SIZE, product_mark)
    write_png(os.path.join(out, 'CloseWnd.png'), 20, 20, close_cross)
    write_png(os.path.join(out, 'wrong.png'), 16, 16, wrong_icon)
    write_bmp(os.path.join(out, 'CheckBoxList.bmp'), 60, 15, check_strip)


shell_skin()

# The client's ribbon pictures: one for each command of client/KVXClient/config/Ribbon.xml, 32 x 32 for
# large buttons and 16 x 16 for small ones (the sizes the ribbon builder cuts), transparent around. Each
# is a few shapes on a 32-unit square, drawn back to front and sampled 4 x 4 times a pixel, so the
# small size keeps smooth edges.
INK = (55, 65, 85, 255)
SKY = (215, 230, 248, 255)
YELLOW = (240, 190, 70, 255)
AMBER = (205, 150, 40, 255)
TEAL = (30, 150, 160, 255)
BROWN = (150, 100, 60, 255)
PAPER = (252, 252, 252, 255)
LIGHT_GREEN = (120, 190, 120, 255)
SLATE = (110, 130, 160, 255)


def _angle_in(dx, dy, a0, a1):
    import math
    a = math.degrees(math.atan2(-dy, dx)) % 360
    a0 %= 360
    a1 %= 360
    return a0 <= a <= a1 if a0 <= a1 else a >= a0 or a <= a1


def _inside(shape, px, py):
    kind, args = shape[0], shape[1:]
    if kind == 'rect':
        x0, y0, x1, y1 = args
        return x0 <= px <= x1 and y0 <= py <= y1
    if kind == 'disc':
        cx, cy, r = args
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    if kind == 'top':  # the upper half of a disc
        cx, cy, r = args
        return py <= cy and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    if kind == 'ring':
        cx, cy, r, w = args
        return abs(((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 - r) <= w / 2
    if kind == 'arc':  # a ring from angle a0 to a1, counter-clockwise, 0 pointing right
        cx, cy, r, w, a0, a1 = args
        return abs(((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 - r) <= w / 2 and _angle_in(px - cx, py - cy, a0, a1)
    if kind == 'ellipse':  # an elliptic ring
        cx, cy, rx, ry, w = args
        d = (((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2) ** 0.5
        return abs(d - 1) * min(rx, ry) <= w / 2
    if kind == 'line':
        x0, y0, x1, y1, w = args
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * vx + (py - y0) * vy) / float(vx * vx + vy * vy)))
        return (px - x0 - t * vx) ** 2 + (py - y0 - t * vy) ** 2 <= (w / 2) ** 2
    if kind == 'poly':
        pts = args[0]
        inside = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                inside = not inside
        return inside
    raise ValueError(kind)


def _framed(x0, y0, x1, y1, fill, edge=INK, width=1.5):
    return [(('rect', x0, y0, x1, y1), edge), (('rect', x0 + width, y0 + width, x1 - width, y1 - width), fill)]


def _folder():
    return [(('rect', 3, 6, 14, 12), AMBER), (('rect', 7, 9, 25, 20), PAPER), (('rect', 3, 12, 29, 27), YELLOW),
            (('line', 3, 12, 29, 12, 1), AMBER)]


def _up_arrow(cx, top, bottom, colour, half=8, shaft=3.5):
    head = top + half + 1
    return (('poly', [(cx, top), (cx + half, head), (cx + shaft, head), (cx + shaft, bottom), (cx - shaft, bottom),
                      (cx - shaft, head), (cx - half, head)]), colour)


def _down_arrow(cx, top, bottom, colour, half=8, shaft=3.5):
    head = bottom - half - 1
    return (('poly', [(cx, bottom), (cx + half, head), (cx + shaft, head), (cx + shaft, top), (cx - shaft, top),
                      (cx - shaft, head), (cx - half, head)]), colour)


def _right_arrow(left, right, cy, colour, half=7, shaft=3):
    head = right - half - 1
    return (('poly', [(right, cy), (head, cy - half), (head, cy - shaft), (left, cy - shaft), (left, cy + shaft),
                      (head, cy + shaft), (head, cy + half)]), colour)


def _person(cx, top, colour, scale=1.0):
    return [(('disc', cx, top + 6 * scale, 5.5 * scale), colour), (('top', cx, top + 25 * scale, 10 * scale), colour)]


RIBBON_PICTURES = {
    # 更改用户: a second user behind the first, with a turning arrow
    '01000001': (_person(21, 3, LIGHT_GREEN, 0.85) + _person(12, 5, BLUE) +
                 [(('disc', 24, 24, 7.5), WHITE), (('arc', 24, 24, 5, 2.2, 200, 90), ORANGE), (('poly', [(24, 16), (28, 19), (24, 22)]), ORANGE)]),
    # 修改密码: a key
    '01000002': [(('ring', 10, 16, 6, 3.2), ORANGE), (('line', 15, 16, 29, 16, 3.2), ORANGE),
                 (('line', 24, 16, 24, 22, 3), ORANGE), (('line', 28, 16, 28, 21, 3), ORANGE)],
    # 退出: a door left open and an arrow going out
    '01000003': (_framed(4, 3, 19, 29, (235, 225, 210, 255), BROWN, 2) + [(('disc', 15, 17, 1.3), BROWN),
                 _right_arrow(13, 30, 16, RED, 7, 2.5)]),
    # 工程文件: a folder holding a sheet
    '01000004': _folder(),
    # 下载路径: a folder and an arrow down into it
    '01000005': _folder() + [_down_arrow(16, 2, 24, GREEN, 7, 3)],
    # 上传下载: an arrow up and an arrow down
    '01000006': [_up_arrow(10, 3, 29, BLUE, 7, 3), _down_arrow(22, 3, 29, GREEN, 7, 3)],
    # 帮助: a question mark on a disc
    '01000008': [(('disc', 16, 16, 14), BLUE), (('arc', 16, 11.5, 5, 3.2, 330, 180), WHITE),
                 (('line', 20.3, 14, 16, 18, 3.2), WHITE), (('line', 16, 18, 16, 20.5, 3.2), WHITE),
                 (('disc', 16, 25, 2.1), WHITE)],
    # Tavrel路: a signpost
    '01000009': [(('rect', 14.5, 4, 17.5, 30), BROWN),
                 (('poly', [(6, 6), (24, 6), (29, 10.5), (24, 15), (6, 15)]), GREEN),
                 (('poly', [(26, 17), (8, 17), (3, 21.5), (8, 26), (26, 26)]), TEAL)],
    # 关于: an "i" on a disc
    '01000010': [(('disc', 16, 16, 14), BLUE), (('disc', 16, 8.5, 2.3), WHITE), (('rect', 14.2, 13, 17.8, 25), WHITE)],
    # 管理系统: a server rack
    '01000011': [shape for top in (3, 12, 21) for shape in
                 (_framed(5, top, 27, top + 8, SKY, SLATE, 1.5) + [(('disc', 9.5, top + 4, 1.6), GREEN),
                                                                  (('line', 14, top + 4, 23, top + 4, 1.5), SLATE)])],
    # 我的Tavrel: a user
    '01000012': _person(16, 3, BLUE, 1.1),
    # 本机处理任务: a computer working on a task
    '01000013': (_framed(3, 4, 29, 22, SKY, INK, 2) + [(('rect', 13, 22, 19, 26), INK), (('rect', 8, 26, 24, 29), INK),
                 (('ring', 16, 13, 4, 2.4), ORANGE)] +
                 [(('line', 16 + 4.5 * dx, 13 + 4.5 * dy, 16 + 6.5 * dx, 13 + 6.5 * dy, 2.2), ORANGE)
                  for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]),
    # 工程性质管理: a label tag
    '01000014': [(('poly', [(3, 16), (16, 3), (29, 3), (29, 16), (16, 29)]), ORANGE), (('disc', 23.5, 8.5, 2.6), WHITE),
                 (('line', 10, 17, 17, 10, 2), WHITE), (('line', 14, 21, 21, 14, 2), WHITE)],
    # WEB-QX: a globe
    '01000015': [(('disc', 16, 16, 13.5), SKY), (('ring', 16, 16, 13, 2.2), BLUE), (('ellipse', 16, 16, 5.5, 13, 1.8), BLUE),
                 (('line', 3, 16, 29, 16, 1.8), BLUE), (('line', 5.5, 9.5, 26.5, 9.5, 1.5), BLUE),
                 (('line', 5.5, 22.5, 26.5, 22.5, 1.5), BLUE)],
    # 上传工程: an arrow up out of a tray
    '01001001': [_up_arrow(16, 2, 22, BLUE), (('line', 5, 21, 5, 28, 2.6), INK), (('line', 5, 28, 27, 28, 2.6), INK),
                 (('line', 27, 28, 27, 21, 2.6), INK)],
    # 数据导入: an arrow into a table
    '01002001': (_framed(11, 4, 29, 28, PAPER, INK, 1.5) + [(('rect', 12.5, 5.5, 27.5, 10), LIGHT_GREEN)] +
                 [(('line', 12, y, 28, y, 1), SLATE) for y in (15, 20, 24)] + [(('line', 20, 10, 20, 27, 1), SLATE)] +
                 [_right_arrow(2, 19, 17, GREEN, 6.5, 2.6)]),
    # 审核分析: a sheet under a magnifier
    '01003001': (_framed(4, 3, 21, 28, PAPER, INK, 1.5) + [(('line', 7.5, y, 17.5, y, 1.4), SLATE) for y in (8, 12, 16)] +
                 [(('disc', 20, 19, 5.5), SKY), (('ring', 20, 19, 6, 2.6), BLUE), (('line', 24.5, 23.5, 29.5, 28.5, 3.6), INK)]),
    # 施工管理: a hard hat
    '01004001': [(('top', 16, 21, 11), ORANGE), (('rect', 2, 20, 30, 24), AMBER), (('line', 16, 11, 16, 20, 2.4), YELLOW),
                 (('rect', 13.5, 9.5, 18.5, 12), AMBER)],
    # 驾驶舱: a dial
    '01005001': [(('arc', 16, 21, 12, 4, 120, 180), RED), (('arc', 16, 21, 12, 4, 60, 120), ORANGE),
                 (('arc', 16, 21, 12, 4, 0, 60), GREEN), (('line', 16, 21, 23, 12, 2.4), INK), (('disc', 16, 21, 2.8), INK),
                 (('line', 3, 27, 29, 27, 1.6), SLATE)],
    # 操作日志: a log book
    '01006001': [(('rect', 6, 3, 27, 29), BLUE), (('rect', 9.5, 5, 25, 27), PAPER)] +
                [(('line', 12.5, y, 22, y, 1.4), SLATE) for y in (10, 14, 18, 22)] + [(('rect', 6, 3, 9, 29), (30, 70, 140, 255))],
    # 进度计划: bars on a time line
    '01008001': [(('line', 3, 3, 3, 29, 1.8), INK), (('line', 3, 29, 29, 29, 1.8), INK), (('rect', 6, 5, 17, 10), BLUE),
                 (('rect', 11, 13, 24, 18), GREEN), (('rect', 18, 21, 29, 26), ORANGE)],
    # 用户反馈: a speech bubble
    'QX_FEEDBACK_CMD': [(('rect', 3, 5, 29, 22), TEAL), (('poly', [(8, 21), (15, 21), (7, 29)]), TEAL)] +
                       [(('disc', x, 13.5, 2), WHITE) for x in (10, 16, 22)],
}


def ribbon_picture(shapes, size, x, y):
    samples = 4
    r = g = b = a = 0
    for sy in range(samples):
        for sx in range(samples):
            px = (x + (sx + 0.5) / samples) * 32.0 / size
            py = (y + (sy + 0.5) / samples) * 32.0 / size
            for shape, colour in reversed(shapes):
                if _inside(shape, px, py):
                    r += colour[0]
                    g += colour[1]
                    b += colour[2]
                    a += 1
                    break
    if a == 0:
        return CLEAR
    return (r // a, g // a, b // a, 255 * a // (samples * samples))


def ribbon_pictures():
    out = os.path.join(ROOT, 'client/KVXClient/config/ribbon')
    for code, shapes in RIBBON_PICTURES.items():
        for size in (32, 16):
            write_png(os.path.join(out, '%s_%d.png' % (code, size)), size, size,
                      lambda x, y, shapes=shapes, size=size: ribbon_picture(shapes, size, x, y))


ribbon_pictures()


# The cockpit's navigation bar: four-state strips (disabled, normal, highlighted, pressed) of the
# stop, previous, play and next buttons with their two-state icons (enabled, disabled), the play
# button's playing look and glow, the settings button, the progress strip's pieces and the ground of
# the control cluster (PNG resources by name, transparent around).
NAV_FACES = ((170, 170, 170), (60, 110, 170), (90, 150, 215), (35, 75, 125))


def _nav_face(state, shade):
    r, g, b = NAV_FACES[state]
    return (max(0, min(255, int(r * shade))), max(0, min(255, int(g * shade))), max(0, min(255, int(b * shade))), 255)


def nav_round(x, y, size, state):
    c = (size - 1) / 2.0
    d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
    if d > c:
        return CLEAR
    return _nav_face(state, 1.15 - 0.35 * y / size) if d < c - 1 else (30, 40, 60, 255)


def nav_pill(x, y, width, height, state, left):
    """A half-rounded piece: round on the outer side (left for previous), straight where play sits."""
    r = (height - 1) / 2.0
    cx = r if left else width - 1 - r
    outside = (x < cx) if left else (x > cx)
    if outside and ((x - cx) ** 2 + (y - r) ** 2) ** 0.5 > r:
        return CLEAR
    if y in (0, height - 1) or (outside and ((x - cx) ** 2 + (y - r) ** 2) ** 0.5 > r - 1):
        return (30, 40, 60, 255)
    return _nav_face(state, 1.15 - 0.35 * y / height)


def nav_icon(x, y, width, height, kind, disabled):
    colour = (120, 120, 120, 255) if disabled else WHITE
    cx, cy = width / 2.0, height / 2.0
    if kind == 'stop':
        return colour if abs(x - cx + 0.5) <= 4 and abs(y - cy + 0.5) <= 4 else CLEAR
    if kind in ('prev', 'next'):
        # Two triangles pointing the way of the step, away from the play button.
        px = (width - 1 - x) if kind == 'next' else x
        base = 14 if kind == 'prev' else 14
        for start in (base, base + 8):
            if start <= px <= start + 8 and abs(y - cy + 0.5) <= (px - start) * 0.6:
                return colour
        return CLEAR
    if kind == 'play':
        return colour if 16 <= x <= 29 and abs(y - cy + 0.5) <= (29 - x) * 0.62 else CLEAR
    if kind == 'pause':
        return colour if (15 <= x <= 18 or 24 <= x <= 27) and 13 <= y <= 29 else CLEAR
    return CLEAR


def nav_glow(x, y):
    c = 25.5
    d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
    if d > c:
        return CLEAR
    return (120, 190, 255, int(max(0, min(255, 200 * (1 - abs(d - 21) / 5.0)))))


def nav_setting(x, y, back):
    c = 10.5
    d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
    if back and d <= 10.5:
        ground = (90, 150, 215, 255)
    else:
        ground = CLEAR
    import math
    angle = math.atan2(y - c, x - c)
    tooth = 7.5 + (1.8 if math.cos(angle * 8) > 0.3 else 0)
    if d <= 2.5:
        return ground
    if d <= tooth:
        return (240, 240, 245, 255) if back else (80, 90, 110, 255)
    return ground


def nav_strip_piece(x, y, width, colour, round_left):
    # 9 pixels high with rounded ends (the renderer stretches the middle).
    if y in (0, 8):
        return CLEAR
    if round_left and x == 0 and y in (1, 7):
        return CLEAR
    r, g, b = colour
    shade = 1.2 - 0.05 * y
    return (min(255, int(r * shade)), min(255, int(g * shade)), min(255, int(b * shade)), 255)


def nav_knob(x, y):
    d = ((x - 13.5) ** 2 + (y - 4) ** 2) ** 0.5
    if d <= 4.5:
        return WHITE if d < 3.5 else (30, 60, 110, 255)
    return CLEAR


def nav_cluster(x, y):
    w, h, r = 340, 69, 14
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    if ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 > r:
        return CLEAR
    return (45, 55, 70, 235)


def navigation_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/png')

    def strip(name, count, width, height, pixel):
        write_png(os.path.join(out, name + '.png'), count * width, height,
                  lambda x, y: pixel(x % width, y, x // width))

    strip('IDB_BTN_NORMAL', 4, 25, 25, lambda x, y, i: nav_round(x, y, 25, i))
    strip('IDB_NAVI_STOP_ICON', 2, 25, 25, lambda x, y, i: nav_icon(x, y, 25, 25, 'stop', i == 1))
    strip('IDB_NAVI_PREV', 4, 54, 27, lambda x, y, i: nav_pill(x, y, 54, 27, i, True))
    strip('IDB_NAVI_PREV_ICON', 2, 54, 25, lambda x, y, i: nav_icon(x, y, 54, 25, 'prev', i == 1))
    strip('IDB_NAVI_NEXT', 4, 54, 27, lambda x, y, i: nav_pill(x, y, 54, 27, i, False))
    strip('IDB_NAVI_NEXT_ICON', 2, 54, 25, lambda x, y, i: nav_icon(x, y, 54, 25, 'next', i == 1))

    def play(x, y, i, kind):
        ring = nav_round(x, y, 43, i)
        icon = nav_icon(x, y, 43, 43, kind, i == 0)
        return icon if icon != CLEAR and ring != CLEAR else ring

    strip('IDB_NAVI_PLAY', 4, 42, 43, lambda x, y, i: play(x, y, i, 'play'))
    strip('IDB_NAVI_PLAY_ICON', 4, 42, 43, lambda x, y, i: play(x, y, i, 'pause'))
    write_png(os.path.join(out, 'IDB_NAVI_PLAY_H.png'), 52, 52, nav_glow)
    write_png(os.path.join(out, 'IDB_SETTING.png'), 22, 22, lambda x, y: nav_setting(x, y, False))
    write_png(os.path.join(out, 'IDB_SET_BACK.png'), 22, 22, lambda x, y: nav_setting(x, y, True))
    write_png(os.path.join(out, 'IDB_NAVI_PROGRESS_BACK.png'), 21, 9,
              lambda x, y: nav_strip_piece(min(x, 20 - x), y, 21, (150, 150, 150), True))
    write_png(os.path.join(out, 'IDB_NAVI_PROGRESS_CACHE.png'), 11, 9,
              lambda x, y: nav_strip_piece(x, y, 11, (150, 190, 225), True))
    write_png(os.path.join(out, 'IDB_NAVI_PROGRESS_ICON.png'), 11, 9,
              lambda x, y: nav_strip_piece(x, y, 11, (40, 110, 200), True))
    write_png(os.path.join(out, 'IDB_NAVI_PROGRESS_ICON_R.png'), 19, 9, nav_knob)
    write_png(os.path.join(out, 'IDB_BACK_NAVI_CTRL.png'), 340, 69, nav_cluster)


navigation_pictures()


# Window icons by the design's icon numbers, 32 x 32, transparent around: 128 the product's (the client,
# its about box, the processing monitor), 150 the audit's (a sheet under a magnifier), 15014 the dispatch
# window's (a clipboard) and 25002 the operation log's (a ruled book).
def icon_pictures():
    out = os.path.join(ROOT, 'platform/uikit/resources/icons')
    navy = (30, 70, 140, 255)
    sheet = (250, 250, 250, 255)
    line = (150, 160, 175, 255)

    def rounded(x, y, left, top, right, bottom):
        corner = 3
        if not (left <= x <= right and top <= y <= bottom):
            return False
        dx = max(left + corner - x, x - (right - corner), 0)
        dy = max(top + corner - y, y - (bottom - corner), 0)
        return dx * dx + dy * dy <= corner * corner

    def product(x, y):
        if not rounded(x, y, 1, 1, 30, 30):
            return CLEAR
        # three blocks of a building, rising to the right
        for left, top in ((6, 18), (13, 12), (20, 6)):
            if left <= x <= left + 5 and top <= y <= 25:
                return WHITE
        return BLUE

    def audit(x, y):
        cx, cy, r = 19, 19, 7
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if (r - 2) ** 2 <= d2 <= r * r:
            return navy
        if x - cx == y - cy and 24 <= x <= 30:
            return navy
        if x - cx == y - cy + 1 and 24 <= x <= 30:
            return navy
        if d2 < (r - 2) ** 2:
            return (200, 225, 250, 255)
        if 3 <= x <= 22 and 2 <= y <= 28:
            if x in (3, 22) or y in (2, 28):
                return BORDER
            return line if y % 5 == 0 and 6 <= x <= 19 else sheet
        return CLEAR

    def clipboard(x, y):
        if 11 <= x <= 20 and 1 <= y <= 5:
            return GREY
        if 4 <= x <= 27 and 3 <= y <= 30:
            if x in (4, 27) or y in (3, 30):
                return (120, 80, 40, 255)
            if 7 <= x <= 24 and 7 <= y <= 27:
                if y % 5 == 0 and 10 <= x <= 21:
                    return GREEN if x < 12 else line
                return sheet
            return ORANGE
        return CLEAR

    def log_book(x, y):
        if 5 <= x <= 27 and 2 <= y <= 29:
            if x <= 8:
                return navy
            if x == 27 or y in (2, 29):
                return BORDER
            return line if y % 4 == 0 and 11 <= x <= 24 else sheet
        return CLEAR

    # 11008 the project desk's (a folder of drawings), 3002 the model view's (a block in perspective),
    # 11000 the import dialog's (an arrow into a sheet), 19014 the timing plan's (bars of a schedule) and
    # 138 the feedback tool's (a speech bubble).
    def folder(x, y):
        if 3 <= x <= 13 and 5 <= y <= 8:
            return AMBER
        if 3 <= x <= 28 and 8 <= y <= 26:
            if x in (3, 28) or y in (8, 26):
                return BROWN
            return line if y % 5 == 0 and 8 <= x <= 23 else YELLOW
        return CLEAR

    def block(x, y):
        # the front face, the top and the right side of a cube
        if 4 <= x <= 20 and 12 <= y <= 28:
            return BORDER if x in (4, 20) or y in (12, 28) else BLUE
        if 4 <= y <= 12 and 4 + (12 - y) <= x <= 20 + (12 - y):
            return BORDER if y in (4, 12) else SKY
        if 20 <= x <= 28 and 12 - (x - 20) <= y <= 28 - (x - 20):
            return BORDER if x == 28 else navy
        return CLEAR

    def intake(x, y):
        if 12 <= x <= 29 and 3 <= y <= 29:
            if x in (12, 29) or y in (3, 29):
                return BORDER
            if y in (10, 16, 22) or x == 20:
                return line
            return sheet
        if 9 <= y <= 13 and 2 <= x <= 10:
            return GREEN
        if abs(y - 11) <= 5 - (x - 10) and 10 <= x <= 15:
            return GREEN
        return CLEAR

    def schedule(x, y):
        if 2 <= x <= 29 and 3 <= y <= 28:
            if x in (2, 29) or y in (3, 28):
                return BORDER
            for left, right, top, colour in ((5, 14, 7, BLUE), (11, 22, 13, GREEN), (18, 26, 19, ORANGE)):
                if left <= x <= right and top <= y <= top + 3:
                    return colour
            return sheet
        return CLEAR

    def bubble(x, y):
        if ((x - 16) / 13.0) ** 2 + ((y - 13) / 10.0) ** 2 <= 1.0:
            inside = ((x - 16) / 11.5) ** 2 + ((y - 13) / 8.5) ** 2 <= 1.0
            if not inside:
                return TEAL
            return TEAL if y == 13 and x in (10, 16, 22) else WHITE
        if 8 <= x <= 12 and 21 <= y <= 29 and x - 8 <= 29 - y:
            return TEAL
        return CLEAR

    for number, pixel in (('128', product), ('150', audit), ('15014', clipboard), ('25002', log_book),
                          ('11008', folder), ('3002', block), ('11000', intake), ('19014', schedule),
                          ('138', bubble)):
        write_png(os.path.join(out, number + '.png'), 32, 32, pixel)


icon_pictures()
