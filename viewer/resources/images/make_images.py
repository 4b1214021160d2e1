#!/usr/bin/env python3
"""Draws the viewer's icons, wait cursors and tool bar button faces as the small files that
tambor.rc names. Run it again after changing a picture here; the files it writes are kept in
the repository so that the build needs no Python."""
import math
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
GREY = (192, 192, 192)
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
DARK = (128, 128, 128)
BLUE, NAVY = (0, 0, 255), (0, 0, 128)
YELLOW, RED, GREEN, CYAN = (255, 255, 0), (192, 0, 0), (0, 128, 0), (0, 160, 160)
BROWN, TAN = (128, 64, 0), (224, 176, 96)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.set(x, y, c)
                elif fill is not None:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def ellipse(self, cx, cy, rx, ry, c, fill=None):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if fill is not None and d <= 1.0:
                    self.set(x, y, fill)
        for i in range(360):
            a = math.radians(i)
            self.set(round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)), c)


def bmp24(canvas):
    row = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(canvas.h)):
        line = bytearray()
        for (r, g, b) in canvas.px[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835,
                         2835, 0, 0)
    return header, data


def write_bmp(name, canvas):
    header, data = bmp24(canvas)
    head = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header))
    (HERE / name).write_bytes(head + header + data)


def halved(canvas):
    small = Canvas(canvas.w // 2, canvas.h // 2, GREY)
    for y in range(small.h):
        for x in range(small.w):
            small.px[y][x] = canvas.px[2 * y][2 * x]
    return small


def write_ico(name, canvas):
    """24 bits, opaque (the AND mask is all zero), at 32 x 32 and 16 x 16."""
    images = []
    for c in (canvas, halved(canvas)):
        _, xor = bmp24(c)
        header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 24, 0, 0, 0, 0, 0, 0)
        mask_row = ((c.w + 31) // 32) * 4
        images.append((c, header + xor + bytes(mask_row * c.h)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, image in images:
        out += struct.pack("<BBBBHHII", c.w, c.h, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    (HERE / name).write_bytes(out + b"".join(image for _, image in images))


def write_cur(name, shape, hot):
    """Monochrome 32 x 32 cursor. shape rows: ' ' transparent, '#' black, '.' white."""
    def bits(pred):
        out = bytearray()
        for y in reversed(range(32)):
            v = 0
            for x in range(32):
                v = (v << 1) | (1 if pred(shape[y][x]) else 0)
            out += struct.pack(">I", v)
        return out
    xor = bits(lambda ch: ch == ".")
    andm = bits(lambda ch: ch == " ")
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 0, 0, 0, 2, 0)
    image = header + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor + andm
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot[0], hot[1], len(image), 22)
    (HERE / name).write_bytes(struct.pack("<HHH", 0, 2, 1) + entry + image)


def stopwatch(step):
    """The stopwatch with its hand at step * 45 degrees from twelve o'clock."""
    grid = [[" "] * 32 for _ in range(32)]
    cx, cy, r = 15, 17, 12
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - cx, y - cy)
            if d <= r - 1.5:
                grid[y][x] = "."
            elif d <= r + 0.5:
                grid[y][x] = "#"
    for y in range(1, 5):          # crown
        for x in range(13, 18):
            grid[y][x] = "#" if y in (1, 4) or x in (13, 17) else "."
    for k in range(12):            # marks every hour
        a = math.radians(k * 30)
        x, y = round(cx + (r - 3) * math.sin(a)), round(cy - (r - 3) * math.cos(a))
        grid[y][x] = "#"
    a = math.radians(step * 45)
    for i in range(0, 9):
        x, y = round(cx + i * math.sin(a)), round(cy - i * math.cos(a))
        grid[y][x] = "#"
        grid[y][x + 1 if x < 31 else x] = "#" if i < 8 else grid[y][x]
    grid[cy][cx] = "#"
    return ["".join(row) for row in grid]


def main_icon():
    c = Canvas(32, 32, GREY)
    c.ellipse(15, 9, 13, 5, BLACK, TAN)                       # drum head
    c.rect(2, 9, 28, 24, BLACK, RED)                          # shell
    c.ellipse(15, 24, 13, 5, BLACK, RED)
    c.ellipse(15, 9, 13, 5, BLACK, TAN)
    for x in range(4, 28, 6):
        c.line(x, 12, x + 3, 26, YELLOW)
    c.line(20, 1, 28, 6, BROWN)
    c.line(21, 0, 29, 5, BROWN)
    return c


def page_icon():
    c = Canvas(32, 32, GREY)
    c.rect(6, 2, 25, 29, BLACK, WHITE)
    for y in range(7, 26, 3):
        c.line(9, y, 22, y, NAVY)
    return c


def face(draw):
    c = Canvas(16, 15, GREY)
    draw(c)
    return c


def draw_page(c, x=3, y=1):
    c.rect(x, y, x + 9, y + 12, BLACK, WHITE)


FACES = {
    24331: lambda c: draw_page(c),                                            # new
    24332: lambda c: (c.rect(1, 5, 14, 13, BLACK, YELLOW), c.rect(1, 3, 6, 5, BLACK, YELLOW)),
    24333: lambda c: (c.rect(1, 1, 14, 13, BLACK, NAVY), c.rect(4, 1, 11, 6, BLACK, WHITE),
                      c.rect(4, 9, 11, 13, BLACK, DARK)),                     # save
    24322: lambda c: (c.ellipse(4, 11, 2, 2, BLACK), c.ellipse(11, 11, 2, 2, BLACK),
                      c.line(5, 9, 10, 1, DARK), c.line(10, 9, 5, 1, DARK)),  # cut
    24323: lambda c: (c.rect(1, 1, 8, 10, BLACK, WHITE), c.rect(6, 4, 13, 13, BLACK, WHITE)),
    24324: lambda c: (c.rect(2, 2, 11, 13, BLACK, BROWN), c.rect(5, 1, 8, 3, BLACK, DARK),
                      c.rect(7, 6, 14, 14, BLACK, WHITE)),                    # paste
    24321: lambda c: (c.line(3, 5, 11, 5, NAVY), c.line(11, 5, 12, 10, NAVY),
                      c.line(3, 5, 6, 2, NAVY), c.line(3, 5, 6, 8, NAVY)),    # undo
    24351: lambda c: (c.ellipse(6, 6, 4, 4, BLACK, WHITE), c.line(9, 9, 13, 13, BLACK),
                      c.line(10, 9, 14, 13, BLACK)),                          # find
    24353: lambda c: (c.ellipse(5, 5, 3, 3, BLACK, WHITE), c.line(7, 7, 10, 10, BLACK),
                      c.line(9, 12, 14, 12, NAVY), c.line(12, 10, 14, 12, NAVY),
                      c.line(12, 14, 14, 12, NAVY)),                          # find next
    24337: lambda c: (c.rect(4, 1, 11, 6, BLACK, WHITE), c.rect(1, 6, 14, 11, BLACK, DARK),
                      c.rect(4, 10, 11, 14, BLACK, WHITE)),                   # print
    24340: lambda c: (draw_page(c, 1, 1), c.ellipse(10, 9, 3, 3, BLACK, CYAN),
                      c.line(12, 11, 14, 14, BLACK)),                         # preview
    # The print preview's control bar.
    24500: lambda c: [c.line(5 + i, 7 - i, 5 + i, 7 + i, BLACK) for i in range(5)],    # previous
    24501: lambda c: [c.line(10 - i, 7 - i, 10 - i, 7 + i, BLACK) for i in range(5)],  # next
    24502: lambda c: draw_page(c),                                            # one page
    24503: lambda c: (c.rect(0, 2, 6, 12, BLACK, WHITE), c.rect(8, 2, 14, 12, BLACK, WHITE)),
    24505: lambda c: (c.rect(2, 2, 13, 12, BLACK, WHITE), c.line(4, 7, 7, 10, GREEN),
                      c.line(7, 10, 11, 4, GREEN)),                           # done
}


# The 16 colours of the standard VGA palette, which the row pictures use.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def write_bmp16(name, canvas):
    """16 colours (4 bits a pixel) with the VGA palette; every colour must be one of it."""
    row = ((canvas.w * 4 + 31) // 32) * 4
    data = bytearray()
    for y in reversed(range(canvas.h)):
        indices = [VGA16.index(c) for c in canvas.px[y]] + [0]
        line = bytes((indices[x] << 4) | (indices[x + 1] if x + 1 < canvas.w else 0)
                     for x in range(0, canvas.w, 2))
        data += line + bytes(row - len(line))
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in VGA16)
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 4, 0, len(data), 2835,
                         2835, 16, 0)
    offset = 14 + len(header) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    (HERE / name).write_bytes(head + header + palette + data)


def row_picture(paper, draw):
    """A listing row's picture: 12 by 13 pixels, of which the upper 12 by 12 are shown."""
    c = Canvas(12, 13, WHITE)
    c.rect(1, 0, 10, 11, BLACK, paper)
    c.set(9, 0, WHITE)
    c.set(10, 0, WHITE)
    c.set(10, 1, WHITE)
    c.line(9, 0, 10, 1, BLACK)
    draw(c)
    return c


def picture_rows(c):
    c.rect(3, 6, 8, 9, (0, 128, 0), (0, 128, 0))
    c.line(3, 6, 5, 4, (0, 128, 0))
    c.rect(6, 2, 7, 3, (255, 255, 0), (255, 255, 0))
    c.rect(3, 2, 5, 3, (0, 0, 255), (0, 0, 255))


def text_rows(c):
    for y in (3, 5, 7, 9):
        c.line(3, y, 8, y, (0, 0, 128))


def archive_rows(c):
    for y in range(2, 11):
        for x in range(2, 10):
            c.set(x, y, (0, 128, 0) if (x + y) % 3 else (0, 255, 255))


ROW_PICTURES = {
    3401: (WHITE, picture_rows),            # a small picture
    3402: (WHITE, text_rows),               # a page of text
    3403: (WHITE, archive_rows),            # a page with a green and cyan pattern: archives
    3404: ((255, 255, 0), lambda c: None),  # a yellow page: the associated program
}


def main():
    for number, (paper, draw) in ROW_PICTURES.items():
        write_bmp16(f"row{number}.bmp", row_picture(paper, draw))
    write_ico("tambor.ico", main_icon())
    write_ico("document.ico", page_icon())
    for step in range(8):
        write_cur(f"wait{step + 1}.cur", stopwatch(step), (15, 15))
    for number, draw in FACES.items():
        write_bmp(f"button{number}.bmp", face(draw))


if __name__ == "__main__":
    main()
