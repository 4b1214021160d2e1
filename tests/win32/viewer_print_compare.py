#!/usr/bin/env python3
"""viewer_print_compare.py PREVIEW.pgm PRINTED.pgm: the lines of a listing page (title, the
rule under the page head, the rows) must land at the same places in the preview's picture of
the page and in ghostscript's rendering of the printout at the same scale (ink: anything darker than light grey, since the
preview's small text is smoothed). Positions are
compared relative to the title's top left corner (the printout has the paper's margins around
the printable area that the preview shows)."""
import sys


def read_pgm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height]
    return width, height, pixels


def features(path):
    width, height, pixels = read_pgm(path)
    ink = [[x for x in range(width) if pixels[y * width + x] < 200] for y in range(height)]
    rows = [y for y in range(height) if ink[y]]
    top = rows[0]
    left = min(min(ink[y]) for y in rows)
    rule = max(rows, key=lambda y: len(ink[y]))
    # The first row of the listing: the first ink below the rule.
    below = [y for y in rows if y > rule + 1] or [rule]
    return {'rule': rule - top, 'rule length': len(ink[rule]), 'first row': below[0] - top,
            'last ink': rows[-1] - top, 'left': left}


preview, printed = features(sys.argv[1]), features(sys.argv[2])
status = 0
for key in preview:
    if key == 'left':
        continue
    tolerance = 3 if key != 'rule length' else max(4, preview[key] // 50)
    same = abs(preview[key] - printed[key]) <= tolerance
    print(f"{key}: preview {preview[key]}, printout {printed[key]}{'' if same else '  DIFFERENT'}")
    status |= not same
sys.exit(status)
