#!/usr/bin/env python3
"""Writes spinner.gif: a 32 x 32 GIF89a of four frames (a blue square going round on white, 25
hundredths each), encoded with a clear code every two pixels so the LZW codes stay 3 bits wide."""
import os

SIZE = 32
PALETTE = [(255, 255, 255), (40, 90, 200), (230, 120, 0), (0, 0, 0)]


def frame_pixels(step):
    corners = [(4, 4), (18, 4), (18, 18), (4, 18)]
    x0, y0 = corners[step]
    return [1 if x0 <= x < x0 + 10 and y0 <= y < y0 + 10 else (2 if x in (0, SIZE - 1) or y in (0, SIZE - 1) else 0)
            for y in range(SIZE) for x in range(SIZE)]


def lzw(pixels):
    codes = []
    for i in range(0, len(pixels), 2):
        codes.append(4)  # clear
        codes.extend(pixels[i:i + 2])
    codes.append(5)  # end of information
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([2])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return blocks


def main():
    data = bytearray(b'GIF89a') + SIZE.to_bytes(2, 'little') * 2 + bytes([0x81, 0, 0])
    for r, g, b in PALETTE:
        data += bytes([r, g, b])
    data += bytes([0x21, 0xFF, 11]) + b'NETSCAPE2.0' + bytes([3, 1, 0, 0, 0])
    for step in range(4):
        data += bytes([0x21, 0xF9, 4, 1 << 2, 25, 0, 0, 0])
        data += bytes([0x2C, 0, 0, 0, 0]) + SIZE.to_bytes(2, 'little') * 2 + bytes([0])
        data += lzw(frame_pixels(step))
    data.append(0x3B)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'spinner.gif'), 'wb') as f:
        f.write(data)


main()
