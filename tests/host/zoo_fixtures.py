#!/usr/bin/env python3
"""Small ZOO archives built field by field, for the tests: there is no ZOO writer to make them.

    zoo_fixtures.py DIR    writes DIR/lzw.zoo, DIR/entries.zoo and, below DIR/expected/, the
                           files each archive holds as a reader should extract them (with paths)

lzw.zoo      method 1 (LZW) members, one long enough for wider codes, and a stored one
entries.zoo  type 1 and type 2 entries: long names, directory names, a deleted entry between
             live ones (skipped), an entry with an archive comment in front
"""
import os
import struct
import sys

TAG = 0xFDC4A7DC
DOS_DATE = (2001 - 1980) << 9 | 7 << 5 | 14  # 2001-07-14
DOS_TIME = 13 << 11 | 45 << 5 | 10  # 13:45:20


def crc16(data, crc=0):
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lzw(data):
    """Method 1: codes of 9 to 13 bits, low bit first, clear code first, end code last."""
    out = bytearray()
    acc = nacc = 0

    def put(code, bits):
        nonlocal acc, nacc
        acc |= code << nacc
        nacc += bits
        while nacc >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nacc -= 8

    bits, max_code, free, table = 9, 512, 258, {}
    put(256, bits)
    if data:
        w = data[0]
        for c in data[1:]:
            if (w, c) in table:
                w = table[(w, c)]
                continue
            put(w, bits)
            if free < 8192:
                table[(w, c)] = free
                free += 1
                if free > max_code and bits < 13:
                    bits += 1
                    max_code <<= 1
            w = c
        put(w, bits)
    put(257, bits)
    if nacc:
        out.append(acc & 0xFF)
    return bytes(out)


def archive_header(first, comment_pos=0, comment_len=0):
    text = b"ZOO 2.10 Archive.\x1a".ljust(20, b"\0")
    return text + struct.pack("<IIiBBBIHB", TAG, first, -first, 2, 0, 1, comment_pos,
                              comment_len, 0)


def entry(pos, method, data, packed, short, long_name=None, dirname=None, entry_type=2,
          deleted=False):
    """The entry at pos with its packed data right after it; answers its bytes with the data."""
    var = b""
    if entry_type == 2:
        name = long_name.encode() + b"\0" if long_name else b""
        dirb = dirname.encode() + b"\0" if dirname else b""
        var = bytes([len(name), len(dirb)]) + name + dirb + struct.pack("<H", 0) + b"\0" * 6
    fixed = 51 + (5 if entry_type == 2 else 0)
    offset = pos + fixed + len(var)
    head = struct.pack("<IBBIIHHHIIBBBBIH13s", TAG, entry_type, method, offset + len(packed),
                       offset, DOS_DATE, DOS_TIME, crc16(data), len(data), len(packed), 1, 0,
                       1 if deleted else 0, 0, 0, 0, short.encode())
    if entry_type == 2:
        head += struct.pack("<HBH", len(var), 127, 0)
        check = crc16(head + var)
        head = head[:54] + struct.pack("<H", check)
    return head + var + packed


def end_entry():
    return struct.pack("<IBBIIHHHIIBBBBIH13sHBH", TAG, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, b"", 0, 127, 0)


def build(members, comment=b""):
    """members: (method, data, short, long, dir, type, deleted); answers the archive bytes."""
    first = 42 + len(comment)
    out = bytearray(archive_header(first, 42 if comment else 0, len(comment)) + comment)
    for method, data, short, long_name, dirname, entry_type, deleted in members:
        packed = lzw(data) if method == 1 else data
        out += entry(len(out), method, data, packed, short, long_name, dirname, entry_type,
                     deleted)
    return bytes(out + end_entry())


def text(n, seed):
    words = [b"zoo ", b"entry ", b"chain ", b"the ", b"of ", b"data\n", b"offset "]
    out, x = bytearray(), seed
    while len(out) < n:
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out += words[x % len(words)]
    return bytes(out[:n])


def main(target):
    expected = os.path.join(target, "expected")
    os.makedirs(expected, exist_ok=True)
    repeat = b"ababababababababab" + b"a" * 300  # codes met before they are in the table
    big = text(40000, 7)  # enough codes for every width up to 13 bits
    archives = {
        "lzw.zoo": ([(1, repeat, "repeat.txt", None, None, 2, False),
                     (1, big, "big.txt", None, None, 2, False),
                     (0, b"stored as it is\n", "stored.txt", None, None, 2, False),
                     (1, b"", "empty.txt", None, None, 2, False)], b""),
        "entries.zoo": ([(0, b"old style entry\n", "OLD.TXT", None, None, 1, False),
                         (1, text(900, 3), "longname.txt", "long name of a member.text", "src/lib", 2, False),
                         (0, b"deleted\n", "gone.txt", None, None, 2, True),
                         (1, text(500, 4), "deeper.c", None, "src/lib/deeper", 2, False)],
                        b"an archive comment\n"),
    }
    for name, (members, comment) in archives.items():
        with open(os.path.join(target, name), "wb") as f:
            f.write(build(members, comment))
        for method, data, short, long_name, dirname, entry_type, deleted in members:
            if deleted:
                continue
            path = os.path.join(expected, name, dirname or "", long_name or short)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
