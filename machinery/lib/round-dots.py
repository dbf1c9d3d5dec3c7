#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the small dots of an icon's image that read as crosses.

A dot of a few pixels across, its corner pixels left as the background, is a "+". Each dot here
is a patch of pixels that hold some of COLOUR, at least a fifth in every channel where COLOUR
and the background differ; one at most 4 pixels across holds some of it at each corner of the
square around it too. (A larger one is round without them.)
Usage: round-dots.py COLOUR IMAGE.png...   (COLOUR as RRGGBB; exits 1 on a cross)
"""
import importlib.util
import os
import sys

found = importlib.util.spec_from_file_location("yellow_edges", os.path.join(os.path.dirname(__file__), "yellow-edges.py"))
yellow_edges = importlib.util.module_from_spec(found)
found.loader.exec_module(yellow_edges)

colour, status = tuple(bytes.fromhex(sys.argv[1])), 0
for path in sys.argv[2:]:
    rows = yellow_edges.pixels(path)
    background = rows[len(rows) // 2][len(rows) // 2 - len(rows) // 4]
    channels = [c for c in range(3) if abs(colour[c] - background[c]) > 40]
    near = {(x, y) for y, row in enumerate(rows) for x, p in enumerate(row)
            if min((p[c] - background[c]) / (colour[c] - background[c]) for c in channels) >= 0.2}
    while near:
        patch, edge = set(), [near.pop()]
        while edge:
            x, y = edge.pop()
            patch.add((x, y))
            for step in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if step in near:
                    near.remove(step)
                    edge.append(step)
        xs, ys = [x for x, _ in patch], [y for _, y in patch]
        corners = {(x, y) for x in (min(xs), max(xs)) for y in (min(ys), max(ys))}
        if max(xs) - min(xs) < 4 and corners - patch:
            print(f"{path}: the dot at {min(xs)},{min(ys)} to {max(xs)},{max(ys)} lacks its corners: a cross", file=sys.stderr)
            status = 1
sys.exit(status)
