#!/usr/bin/python3
"""Compares the editor style's pictures with the editor's own exports.

Usage: bench/editor_compare.py [--exports DIR] [--picture PROGRAM] [--display :N]
                               [--keep DIR] FILE.circ...

For each file, the editor (../shared/tools/editor-export) exports every
circuit, or DIR/STEM/ is taken when --exports names a folder that holds it
(STEM: the file's name without .circ); PROGRAM (default
build/bench/velvis_editor_picture) draws the same circuits framed the same
way. Each pair is aligned by the shift of up to 3 pixels either way that
agrees best, and the line of each circuit gives the share of the editor's
ink within 2 pixels of ours and of ours within 2 pixels of the editor's
(and, at the shift that gives the most, the ink on the very same pixels, of
the larger of the two counts); the
last lines give the median and the 10th percentile of both, and the kinds
drawn as unknown boxes most often in the circuits below 0.9 either way. Needs numpy and
PIL (Debian's python3-numpy and python3-pil); not run by the tests.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHIFT = 3
NEAR = 2


def ink(path):
    pixels = np.asarray(Image.open(path).convert('RGB'))
    return np.any(pixels != 255, axis=2)


def dilate(mask, by):
    """Every pixel within `by` pixels (on each axis) of an inked one."""
    rows = mask.copy()
    for step in range(1, by + 1):
        rows[step:] |= mask[:-step]
        rows[:-step] |= mask[step:]
    out = rows.copy()
    for step in range(1, by + 1):
        out[:, step:] |= rows[:, :-step]
        out[:, :-step] |= rows[:, step:]
    return out


def placed(mask, height, width, dx, dy):
    """`mask` moved by (dx, dy) on a blank canvas of height x width."""
    canvas = np.zeros((height, width), dtype=bool)
    h, w = mask.shape
    y0, x0 = max(dy, 0), max(dx, 0)
    y1, x1 = min(h + dy, height), min(w + dx, width)
    if y1 > y0 and x1 > x0:
        canvas[y0:y1, x0:x1] = mask[y0 - dy:y1 - dy, x0 - dx:x1 - dx]
    return canvas


def compare(editor_path, ours_path):
    """The best shift's (editor ink near ours, our ink near the editor's, dx, dy)."""
    editor, ours = ink(editor_path), ink(ours_path)
    margin = SHIFT + NEAR
    height = max(editor.shape[0], ours.shape[0]) + 2 * margin
    width = max(editor.shape[1], ours.shape[1]) + 2 * margin
    editor_c = placed(editor, height, width, margin, margin)
    editor_near = dilate(editor_c, NEAR)
    ours_c = placed(ours, height, width, margin, margin)
    ours_near = dilate(ours_c, NEAR)
    editor_count, ours_count = max(int(editor_c.sum()), 1), max(int(ours_c.sum()), 1)
    best, exact = None, 0.0
    # the smallest shifts first, so that a tie keeps the nearest
    shifts = sorted(((dx, dy) for dy in range(-SHIFT, SHIFT + 1) for dx in range(-SHIFT, SHIFT + 1)),
                    key=lambda s: abs(s[0]) + abs(s[1]))
    for dx, dy in shifts:
        # ours moved by (dx, dy): compare the editor's canvas moved by (-dx, -dy)
        moved = placed(editor_c, height, width, -dx, -dy)
        moved_near = placed(editor_near, height, width, -dx, -dy)
        covered = (moved & ours_near).sum() / editor_count
        kept = (ours_c & moved_near).sum() / ours_count
        exact = max(exact, (moved & ours_c).sum() / max(editor_count, ours_count))
        if best is None or covered + kept > best[0] + best[1]:
            best = (covered, kept, dx, dy)
    return best + (exact,), editor.shape, ours.shape


def exports_of(circ, args, scratch):
    stem = os.path.splitext(os.path.basename(circ))[0]
    if args.exports and os.path.isdir(os.path.join(args.exports, stem)):
        return os.path.join(args.exports, stem)
    out = os.path.join(scratch, 'editor-' + stem)
    tool = os.path.join(ROOT, '..', 'shared', 'tools', 'editor-export')
    subprocess.run([tool, circ, out, args.display], check=False, stdout=subprocess.DEVNULL)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--exports')
    parser.add_argument('--picture', default=os.path.join(ROOT, 'build', 'bench', 'velvis_editor_picture'))
    parser.add_argument('--display', default=':381')
    parser.add_argument('--keep', help='write our pictures under this folder')
    parser.add_argument('files', nargs='+')
    args = parser.parse_args()
    covered_all, kept_all, exact_all = [], [], []
    failing_kinds = {}
    with tempfile.TemporaryDirectory() as scratch:
        for circ in args.files:
            stem = os.path.splitext(os.path.basename(circ))[0]
            editor_dir = exports_of(circ, args, scratch)
            ours_dir = os.path.join(args.keep or scratch, stem)
            os.makedirs(ours_dir, exist_ok=True)
            subprocess.run([args.picture, circ, ours_dir], check=False)
            boxed = {}
            kinds_path = os.path.join(ours_dir, 'boxed-kinds.tsv')
            if os.path.exists(kinds_path):
                for line in open(kinds_path, encoding='utf-8'):
                    circuit, kind, count = line.rstrip('\n').split('\t')
                    boxed.setdefault(circuit.replace('/', '_'), []).append((kind, int(count)))
            for name in sorted(os.listdir(editor_dir)):
                if not name.endswith('.png') or name.startswith(('load-dialog-', 'export-error-', 'failure-')):
                    continue
                ours = os.path.join(ours_dir, name)
                if not os.path.exists(ours):
                    print('%s\t%s\tnot drawn by us' % (stem, name[:-4]))
                    continue
                (covered, kept, dx, dy, exact), esize, osize = compare(os.path.join(editor_dir, name), ours)
                covered_all.append(covered)
                kept_all.append(kept)
                if min(covered, kept) < 0.9:
                    for kind, count in boxed.get(name[:-4], []):
                        failing_kinds[kind] = failing_kinds.get(kind, 0) + count
                exact_all.append(exact)
                print('%s\t%s\teditor %dx%d ours %dx%d shift %+d,%+d\teditor-in-ours %.3f\tours-in-editor %.3f'
                      '\tsame-pixels %.3f' %
                      (stem, name[:-4], esize[1], esize[0], osize[1], osize[0], dx, dy, covered, kept, exact))
                sys.stdout.flush()
    if covered_all:
        for label, values in (('editor ink within 2 px of ours', covered_all),
                              ('our ink within 2 px of the editor\'s', kept_all),
                              ('ink on the same pixels (of the larger count)', exact_all)):
            print('%s: median %.3f, 10th percentile %.3f (%d circuits)' %
                  (label, np.median(values), np.percentile(values, 10), len(values)))
    ranked = sorted(failing_kinds.items(), key=lambda item: -item[1])[:15]
    if ranked:
        print('boxed kinds in the circuits below 0.9: ' + ', '.join('%s %d' % item for item in ranked))


if __name__ == '__main__':
    main()
