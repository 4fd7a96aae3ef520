#!/usr/bin/env python3
"""How many pixels of a window screenshot differ from what the window must
show for a snapshot: the picture in the largest centred area of its shape
(4:3 for the 640 x 350 screen unless SQUARE_PIXELS is set in the
environment, its own for any other), black around it, each
side repeated a whole number of times (at least once) and then taken to the
area's size in one smooth step, every window pixel the average of what it
covers, rounded to the nearest level (halves up).

    scaled_difference.py SNAPSHOT.rgb WIDTH HEIGHT SHOT.rgb WIDTH HEIGHT [EXPECTED.rgb]

Both pictures are raw 8-bit RGB. Prints the number of differing pixels; with
EXPECTED.rgb, also writes the expected picture there.
"""
import os
import sys

import numpy as np


def side_taps(source, shown):
    """Window pixel t covers [t * L, (t + 1) * L) and screen pixel s covers
    [s * k * shown, (s + 1) * k * shown), where k is the whole factor and
    L = source * k: the weights are the overlaps, out of L. For each window
    pixel its screen pixels and their weights, as (shown, taps) arrays
    (weight 0 where a pixel has fewer taps)."""
    k = max(1, shown // source)
    length = source * k
    taps = []
    for t in range(shown):
        start, end = t * length, (t + 1) * length
        s = start // (k * shown)
        row = []
        while s * k * shown < end:
            row.append((s, min(end, (s + 1) * k * shown) - max(start, s * k * shown)))
            s += 1
        taps.append(row)
    width = max(len(row) for row in taps)
    sources = np.zeros((shown, width), dtype=np.int64)
    weights = np.zeros((shown, width), dtype=np.int64)
    for t, row in enumerate(taps):
        for j, (s, weight) in enumerate(row):
            sources[t, j], weights[t, j] = s, weight
    return sources, weights, length


def area_of(width, height, shown_w, shown_h):
    if width * shown_h <= height * shown_w:
        area_w, area_h = width, width * shown_h // shown_w
    else:
        area_w, area_h = height * shown_w // shown_h, height
    return (width - area_w) // 2, (height - area_h) // 2, area_w, area_h


def main():
    screen_path, sw, sh, shot_path, width, height = sys.argv[1:7]
    sw, sh, width, height = int(sw), int(sh), int(width), int(height)
    screen = np.fromfile(screen_path, dtype=np.uint8).reshape(sh, sw, 3).astype(np.int64)
    shot = np.fromfile(shot_path, dtype=np.uint8).reshape(height, width, 3)
    square = os.environ.get("SQUARE_PIXELS", "") != ""
    shown_w, shown_h = (640, 480) if (sw, sh) == (640, 350) and not square else (sw, sh)
    left, top, area_w, area_h = area_of(width, height, shown_w, shown_h)
    expected = np.zeros((height, width, 3), dtype=np.uint8)
    if area_w > 0 and area_h > 0:
        row_sources, row_weights, row_length = side_taps(sh, area_h)
        column_sources, column_weights, column_length = side_taps(sw, area_w)
        total = row_length * column_length
        down = sum(row_weights[:, j, None, None] * screen[row_sources[:, j]] for j in range(row_weights.shape[1]))
        sums = sum(column_weights[None, :, j, None] * down[:, column_sources[:, j]]
                   for j in range(column_weights.shape[1]))
        expected[top:top + area_h, left:left + area_w] = (sums + total // 2) // total
    if len(sys.argv) > 7:
        expected.tofile(sys.argv[7])
    print(int(np.any(shot != expected, axis=2).sum()))


main()
