#!/usr/bin/env python3
"""Computes the fixed vectors of the old proxy-password form independently of the engine's code.

Single DES with the FIPS 46-3 tables; `variant=True` applies the old form's three differences:
bits counted from the least significant bit of each byte, each S-box result placed from its low
bit, and no swap of the halves before the final permutation. `variant=False` is standard DES, which
is checked against openssl's des-ecb to show the tables are right.
"""
import base64
import subprocess
import sys

IP = [58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
      62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
      57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
      61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7]
FP = [IP.index(i) + 1 for i in range(1, 65)]  # the inverse of IP
E = [32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
     16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1]
P = [16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
     2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25]
PC1 = [57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
       63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4]
PC2 = [14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
       41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32]
SHIFTS = [1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1]
S = [
    [[14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7], [0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8],
     [4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0], [15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13]],
    [[15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10], [3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5],
     [0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15], [13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9]],
    [[10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8], [13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1],
     [13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7], [1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12]],
    [[7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15], [13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9],
     [10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4], [3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14]],
    [[2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9], [14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6],
     [4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14], [11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3]],
    [[12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11], [10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8],
     [9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6], [4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13]],
    [[4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1], [13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6],
     [1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2], [6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12]],
    [[13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7], [1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2],
     [7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8], [2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11]],
]


def bits_of(data, variant):
    # bit n (1..64) of the block, as a list indexed from 0
    if variant:
        return [(data[i // 8] >> (i % 8)) & 1 for i in range(8 * len(data))]
    return [(data[i // 8] >> (7 - i % 8)) & 1 for i in range(8 * len(data))]


def bytes_of(bits, variant):
    out = bytearray(len(bits) // 8)
    for i, b in enumerate(bits):
        out[i // 8] |= b << (i % 8 if variant else 7 - i % 8)
    return bytes(out)


def subkeys(key, variant):
    k = bits_of(key, variant)
    c = [k[i - 1] for i in PC1[:28]]
    d = [k[i - 1] for i in PC1[28:]]
    keys = []
    for s in SHIFTS:
        c = c[s:] + c[:s]
        d = d[s:] + d[:s]
        cd = c + d
        keys.append([cd[i - 1] for i in PC2])
    return keys


def f(r, k, variant):
    x = [r[i - 1] ^ k[j] for j, i in enumerate(E)]
    out = []
    for box in range(8):
        b = x[6 * box:6 * box + 6]
        v = S[box][b[0] * 2 + b[5]][b[1] * 8 + b[2] * 4 + b[3] * 2 + b[4]]
        nibble = [(v >> j) & 1 for j in range(4)] if variant else [(v >> (3 - j)) & 1 for j in range(4)]
        out += nibble
    return [out[i - 1] for i in P]


def encrypt_block(block, key, variant):
    ks = subkeys(key, variant)
    b = bits_of(block, variant)
    b = [b[i - 1] for i in IP]
    left, right = b[:32], b[32:]
    for k in ks:
        left, right = right, [a ^ c for a, c in zip(left, f(right, k, variant))]
    pre = left + right if variant else right + left
    return bytes_of([pre[i - 1] for i in FP], variant)


def encrypt(data, key, variant):
    return b"".join(encrypt_block(data[i:i + 8], key, variant) for i in range(0, len(data), 8))


def check_standard():
    key, plain = bytes.fromhex("133457799BBCDFF1"), bytes.fromhex("0123456789ABCDEF0011223344556677")
    mine = encrypt(plain, key, False)
    for extra in ([], ["-provider", "legacy", "-provider", "default"]):
        r = subprocess.run(["openssl", "enc", "-des-ecb", "-nopad", "-K", key.hex()] + extra,
                           input=plain, capture_output=True)
        if r.returncode == 0:
            assert r.stdout == mine, (r.stdout.hex(), mine.hex())
            return "openssl agrees: " + mine.hex()
    return "openssl has no des-ecb here; FIPS 46-3 example gives " + mine.hex()[:16] + " (expected 85e813540f0ab405)"


if __name__ == "__main__":
    print(check_standard(), file=sys.stderr)
    key = b"40263917"
    for plain in (b"kvx-pw\nZ", "密码12\n".encode("gbk") + b"\x01", b"p@ss w0rd!\n\x00\x11\x22\x33\x45",
                  b"a\nb\nxyz" + b"\x05" * 9, b"p@ss w0rd!\n\x00\x11\x22\x33\x44"):
        print(repr(plain), base64.b64encode(encrypt(plain, key, True)).decode())
