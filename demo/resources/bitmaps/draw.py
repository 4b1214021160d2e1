#!/usr/bin/env python3
"""Draws the browser's member pictures (members.bmp) and its icon (quillet.ico).

The pictures are kept here as character art so they can be changed by hand; run this script
again and commit the two files it writes next to itself. 16 colours, the standard palette.
"""
import os
import struct

PALETTE = [  # the 16 standard colours, in palette order
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# K black, m maroon, G green, o olive, n navy, t teal, s silver, g grey, r red, l lime,
# y yellow, b blue, c aqua, W white; "." is white in the strip and transparent in the icon.
CODES = {"K": 0, "m": 1, "G": 2, "o": 3, "n": 4, "t": 6, "s": 7, "g": 8, "r": 9, "l": 10,
         "y": 11, "b": 12, "c": 14, "W": 15, ".": 15}

# Member pictures, 12 x 13 each, in strip order: picture, text, archive, anything else.
PICTURE = """
............
KKKKKKKKKKKK
KccccccccccK
KcccccccyycK
KcccccccyycK
KcccGccccccK
KccGGGcccccK
KcGGGGGccGcK
KGGGGGGGGGGK
KllllllllllK
KlllllllGllK
KKKKKKKKKKKK
............
"""
TEXT = """
.KKKKKKK....
.KWWWWWKK...
.KWWWWWKWK..
.KWWWWWKKKK.
.KWnnnnWWWK.
.KWWWWWWWWK.
.KWnnnnnnWK.
.KWWWWWWWWK.
.KWnnnnnWWK.
.KWWWWWWWWK.
.KWnnnnnnWK.
.KWWWWWWWWK.
.KKKKKKKKKK.
"""
ARCHIVE = """
............
KKKKKKKKKKKK
KyyyyrryyyyK
KoooorrooooK
KKKKKKKKKKKK
.KyyyrryyyK.
.KyyyrryyyK.
.KyyKKKKyyK.
.KyyKrrKyyK.
.KyyKKKKyyK.
.KyyyrryyyK.
.KooooooooK.
.KKKKKKKKKK.
"""
OTHER = """
.KKKKKKK....
.KsssssKK...
.KsssssKWK..
.KsssssKKKK.
.KssbbbbssK.
.KsbbssbbsK.
.KsssssbbsK.
.KssssbbssK.
.KsssbbsssK.
.KssssssssK.
.KsssbbsssK.
.KssssssssK.
.KKKKKKKKKK.
"""


def art(text, width, height):
    rows = [row for row in text.strip("\n").split("\n")]
    assert len(rows) == height, (len(rows), height)
    for row in rows:
        assert len(row) == width, row
    return rows


class Canvas:
    """A small raster for the icon: None is transparent."""

    def __init__(self, size):
        self.size = size
        self.px = [[None] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = CODES[colour]

    def box(self, x0, y0, x1, y1, fill, edge="K"):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                self.put(x, y, edge if border else fill)

    def hline(self, x0, x1, y, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y, colour)

    def disc(self, cx, cy, r, fill, edge="K"):
        for y in range(self.size):
            for x in range(self.size):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 1:
                    self.put(x, y, fill)
                elif d <= r:
                    self.put(x, y, edge)

    def rows(self):
        return self.px


def icon_32():
    c = Canvas(32)
    c.box(7, 1, 21, 13, "W")  # a page sticking out of the box
    for y, end in ((4, 18), (6, 16), (8, 18), (10, 15)):
        c.hline(10, end, y, "n")
    c.box(2, 11, 25, 15, "y")  # lid
    c.hline(3, 24, 14, "o")
    c.box(4, 15, 23, 29, "y")  # body
    c.hline(5, 22, 28, "o")
    for x in range(12, 16):  # strap over lid and body
        for y in range(12, 29):
            c.put(x, y, "r")
    c.box(11, 19, 16, 23, "r")  # lock
    c.disc(23.5, 21.5, 6.5, "c")  # magnifying glass over the front
    c.put(21, 18, "W"), c.put(20, 19, "W"), c.put(21, 19, "W"), c.put(20, 20, "W")
    for i in range(5):  # handle
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            c.put(27 + i + dx - 1, 26 + i + dy - 1, "m" if (dx, dy) == (0, 0) else "K")
    return c.rows()


def icon_16():
    c = Canvas(16)
    c.box(3, 0, 10, 7, "W")
    c.hline(5, 8, 2, "n")
    c.hline(5, 7, 4, "n")
    c.box(1, 6, 12, 8, "y")
    c.box(2, 8, 11, 15, "y")
    for x in (6, 7):
        for y in range(7, 15):
            c.put(x, y, "r")
    c.disc(11.5, 10.5, 3.5, "c")
    c.put(11, 9, "W")
    for i in range(3):
        c.put(13 + i, 13 + i, "K"), c.put(14 + i, 13 + i, "K")
    return c.rows()


def pack4(indices):
    """4-bit pixels of one row, padded to a multiple of 4 bytes."""
    if len(indices) % 2:
        indices = indices + [0]
    data = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))
    return data + b"\0" * (-len(data) % 4)


def pack1(bits):
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = 0
        for j, bit in enumerate(bits[i:i + 8]):
            byte |= bit << (7 - j)
        data.append(byte)
    return bytes(data) + b"\0" * (-len(data) % 4)


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def info_header(width, height, pixels_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, pixels_size, 0, 0, 16, 0)


def write_strip(path):
    images = [art(t, 12, 13) for t in (PICTURE, TEXT, ARCHIVE, OTHER)]
    rows = []
    for y in range(13):
        row = []
        for image in images:
            row += [CODES[ch] for ch in image[y]]
        rows.append(pack4(row))
    pixels = b"".join(reversed(rows))  # bottom-up
    header = info_header(48, 13, len(pixels))
    offset = 14 + len(header) + 64
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(header + palette_bytes() + pixels)


def icon_image(rows):
    size = len(rows)
    xor = b"".join(reversed([pack4([0 if p is None else p for p in row]) for row in rows]))
    mask = b"".join(reversed([pack1([1 if p is None else 0 for p in row]) for row in rows]))
    return info_header(size, 2 * size, len(xor) + len(mask)) + palette_bytes() + xor + mask


def write_icon(path):
    images = [(32, icon_image(icon_32())), (16, icon_image(icon_16()))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in images))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_strip(os.path.join(here, "members.bmp"))
    write_icon(os.path.join(here, "quillet.ico"))
