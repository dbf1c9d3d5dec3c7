#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the pixels of an icon's PNG images that blend its yellow into the colour beside it.

An edge that falls inside a pixel is drawn as a blend of the two colours it divides; on the pixel
grid, every pixel is one colour or the other. The yellow shapes here are squares and bars, whose
edges can all lie on the grid.
Usage: yellow-edges.py BACKGROUND IMAGE.png...   (BACKGROUND as RRGGBB; exits 1 on a blend)
"""
import struct
import sys
import zlib

YELLOW = (0xFF, 0xD2, 0x3F)


def pixels(path):
    """The rows of an 8-bit RGBA PNG, as icotool and rsvg-convert write them, as tuples."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), f"{path}: not 8-bit RGBA"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                best = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[x] = (line[x] + best) & 255
        rows.append([tuple(line[x : x + 4]) for x in range(0, stride, 4)])
        previous = line
    return rows


def blend(pixel, other):
    """How much yellow a pixel holds between yellow and OTHER, or None if it is no such blend."""
    if pixel[3] != 255:
        return None
    shares = [(p - o) / (y - o) for p, y, o in zip(pixel, YELLOW, other) if abs(y - o) > 40]
    share = sum(shares) / len(shares)
    if not 0.1 < share < 0.9:
        return None
    if all(abs(p - (share * y + (1 - share) * o)) <= 4 for p, y, o in zip(pixel, YELLOW, other)):
        return share
    return None


def main():
    background = tuple(bytes.fromhex(sys.argv[1]))
    found = False
    for path in sys.argv[2:]:
        for y, row in enumerate(pixels(path)):
            for x, pixel in enumerate(row):
                share = blend(pixel, background)
                if share is not None:
                    print(f"{path}: pixel {x},{y} is {share:.0%} yellow, the rest #{sys.argv[1]}")
                    found = True
    sys.exit(1 if found else 0)


# half-transparent.py reads the images by pixels() too.
if __name__ == "__main__":
    main()
