#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the images of an icon in which too many pixels are half transparent.

Drawn for its size, an icon's outline lies on the pixel grid: a pixel is the shape's or the
background's, and only the rounded corners' few are in between. Scaled from another size's
drawing, every edge falls inside pixels, and the whole outline blurs into half transparency.
Usage: half-transparent.py PERCENT IMAGE.png...   (exits 1 when an image has more than PERCENT
per cent of its pixels with an alpha neither nearly 0 nor nearly 255)
"""
import importlib.util
import os
import sys

found = importlib.util.spec_from_file_location("yellow_edges", os.path.join(os.path.dirname(__file__), "yellow-edges.py"))
yellow_edges = importlib.util.module_from_spec(found)
found.loader.exec_module(yellow_edges)

limit, status = float(sys.argv[1]), 0
for path in sys.argv[2:]:
    rows = yellow_edges.pixels(path)
    half = sum(1 for row in rows for pixel in row if 0x20 <= pixel[3] <= 0xDF)
    share = 100 * half / (len(rows) * len(rows[0]))
    if share > limit:
        print(f"{path}: {share:.1f} % of the pixels half transparent, more than {limit:g} %", file=sys.stderr)
        status = 1
sys.exit(status)
