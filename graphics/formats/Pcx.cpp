#include "Pcx.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "BufferedInput.h"
#include "Errors.h"
#include "LittleEndianFields.h"

namespace mrd {

using common::le16;
using common::le16s;
using common::le32;
using common::le64;
using common::storeLe32;
using common::storeLe64;

namespace {

constexpr uint8_t kBuiltInPalette[16][3] = {
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {128, 128, 128}, {192, 192, 192}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};

constexpr double kInchesPerMetre = 39.37007874015748;

struct Header {
    uint8_t version, encoding, bitsPerPlane, planes;
    int32_t width, height;
    uint16_t bytesPerLine;
    uint16_t xDpi, yDpi;
    const uint8_t* map; // 16 entries of red, green, blue

    unsigned bits() const { return unsigned{planes} * bitsPerPlane; }
    // Bytes one plane line needs for the width.
    uint64_t lineBytesNeeded() const { return (uint64_t(width) * bitsPerPlane + 7) / 8; }
};

// One plane line of bpl bytes: raw, or runs (a byte with both top bits set counts the copies
// of the byte after it) that must not cross the end of the line.
int decodeLine(BufferedInput& in, bool runs, uint8_t* out, size_t bpl) {
    if (!runs) return in.read(out, bpl) == bpl ? 0 : ErrEndOfFile;
    size_t n = 0;
    while (n < bpl) {
        const uint8_t* p = in.data();
        const size_t avail = in.available();
        size_t i = 0;
        while (n < bpl && i + 1 < avail) {
            const uint8_t b = p[i++];
            if (b < 0xC0) {
                out[n++] = b;
                continue;
            }
            const size_t count = b & 0x3F;
            const uint8_t value = p[i++];
            if (count > bpl - n) {
                in.consume(i);
                return ErrNotPcx;
            }
            std::memset(out + n, value, count);
            n += count;
        }
        in.consume(i);
        if (n == bpl) break;
        // A token at the end of the buffer (or of the file).
        uint8_t b, value;
        if (!in.get(b)) return ErrEndOfFile;
        if (b < 0xC0) {
            out[n++] = b;
            continue;
        }
        if (!in.get(value)) return ErrEndOfFile;
        const size_t count = b & 0x3F;
        if (count > bpl - n) return ErrNotPcx;
        std::memset(out + n, value, count);
        n += count;
    }
    return 0;
}

// Byte of 8 one-bit pixels (first pixel in bit 7) -> those pixels as 4-bit nibbles (first
// pixel in the high nibble) or as bytes, each holding its bit at bit 0; read little-endian.
struct SpreadTables {
    std::array<uint32_t, 256> nibbles{};
    std::array<uint64_t, 256> bytes{};
    SpreadTables() {
        for (unsigned x = 0; x < 256; ++x)
            for (unsigned m = 0; m < 8; ++m)
                if (x & (0x80u >> m)) {
                    nibbles[x] |= 1u << (8 * (m / 2) + (m % 2 ? 0 : 4));
                    bytes[x] |= uint64_t{1} << (8 * m);
                }
    }
};
const SpreadTables kSpread;

// ORs plane `plane` of one row into the DIB row of `depth` bits per pixel. Within each
// pixel the planes sit at its top: plane i at bit (depth - planes x bpp) + bpp x i, so four
// 1-bit planes make a nibble, two make the values 0, 4, 8, 12. Only the first `width` pixels
// are merged (those the line holds). `line` has 2 bytes of slack.
void mergePlane(const uint8_t* line, unsigned plane, const Header& h, unsigned depth,
                uint32_t width, uint8_t* row) {
    const unsigned bpp = h.bitsPerPlane, planes = h.planes;
    const unsigned base = depth - planes * bpp + bpp * plane;
    uint32_t j = 0;
    if (bpp == 1 && depth == 4) {
        for (; j + 8 <= width; j += 8) {
            uint8_t* dst = row + j / 2;
            storeLe32(dst, le32(dst) | kSpread.nibbles[line[j / 8]] << base);
        }
    } else if (bpp == 1 && depth == 8) {
        for (; j + 8 <= width; j += 8) {
            uint8_t* dst = row + j;
            storeLe64(dst, le64(dst) | kSpread.bytes[line[j / 8]] << base);
        }
    }
    const unsigned mask = (1u << bpp) - 1;
    for (; j < width; ++j) {
        const uint32_t bit = j * bpp;
        // A sample may straddle two bytes when bpp does not divide 8.
        const unsigned window = unsigned{line[bit / 8]} << 8 | line[bit / 8 + 1];
        const unsigned value = (window >> (16 - bpp - bit % 8)) & mask;
        const uint32_t at = j * depth;
        const unsigned shift = 8 - depth - at % 8 + base;
        row[at / 8] = static_cast<uint8_t>(row[at / 8] | value << shift);
    }
}

// The header's fields and what follows from them; 0 or the error that refuses the file.
int readHeader(BufferedInput& in, uint8_t (&raw)[kPcxHeaderSize], Header& h) {
    if (in.read(raw, sizeof raw) != sizeof raw) return ErrNotPcx;
    h.version = raw[1];
    h.encoding = raw[2];
    h.bitsPerPlane = raw[3];
    h.width = int32_t{le16s(raw + 8)} - le16s(raw + 4) + 1;
    h.height = int32_t{le16s(raw + 10)} - le16s(raw + 6) + 1;
    h.xDpi = le16(raw + 12);
    h.yDpi = le16(raw + 14);
    h.map = raw + 16;
    h.planes = raw[65];
    h.bytesPerLine = le16(raw + 66);

    const unsigned bits = h.bits();
    if (bits > 8) return ErrTooManyColours;
    if (bits == 0) return ErrNotPcx;
    if (h.width <= 0 || h.height <= 0) return ErrNotPcx;
    return 0;
}

// The image data, file rows from the top, into the DIB's rows (bottom row first).
int decodeRows(BufferedInput& in, const Header& h, const Dib& dib, uint8_t* pixels,
               Progress& progress) {
    const unsigned depth = dib.header.bitCount;
    const size_t bpl = h.bytesPerLine;
    std::vector<uint8_t> line(bpl + 2);
    const bool runs = h.encoding != 0;
    const bool copyRows = h.planes == 1 && (h.bitsPerPlane == 8 || h.bitsPerPlane == depth);
    // A line of fewer bytes than the width needs gives the pixels it holds; the rest of the
    // row stays at index 0.
    const uint64_t needed = h.lineBytesNeeded();
    const bool shortLines = bpl < needed;
    const auto covered = static_cast<uint32_t>(
        shortLines ? uint64_t{bpl} * 8 / h.bitsPerPlane : uint64_t(h.width));
    // Bytes of a copied row, and the bits of its last byte that lie inside the picture.
    const size_t copyBytes = copyRows ? static_cast<size_t>(std::min<uint64_t>(bpl, needed)) : 0;
    const unsigned tailBits = shortLines ? 0 : (static_cast<uint32_t>(h.width) * depth) % 8;
    const auto tailMask = static_cast<uint8_t>(tailBits ? 0xFF00u >> tailBits : 0xFF);

    for (int32_t k = 0; k < h.height; ++k) {
        const int32_t y = h.height - 1 - k;
        uint8_t* row = pixels + size_t(y) * dib.rowBytes();
        if (copyRows) {
            if (int err = decodeLine(in, runs, line.data(), bpl)) return err;
            if (copyBytes) {
                std::memcpy(row, line.data(), copyBytes);
                row[copyBytes - 1] &= tailMask;
            }
        } else {
            for (unsigned plane = 0; plane < h.planes; ++plane) {
                if (int err = decodeLine(in, runs, line.data(), bpl)) return err;
                mergePlane(line.data(), plane, h, depth, covered, row);
            }
        }
        const int percent =
            h.height == 1 ? 100 : 100 - static_cast<int>(int64_t{y} * 100 / (h.height - 1));
        if (progress.poll(percent)) return ErrCancelled;
    }
    return 0;
}

// The colour table: the palette after the image data (256 colours), black and white, the
// built-in palette (version 3) or the header's map.
int readColours(BufferedInput& in, const Header& h, Dib& dib) {
    const unsigned depth = dib.header.bitCount, bits = h.bits();
    // Pixels of fewer bits than the DIB's sit at the top of their bits (two planes give 0, 4,
    // 8, 12): the entries they reach take the file's colours in order, so they show the
    // colours the file means. The other entries keep the table as stored.
    const unsigned spread = depth - bits;
    auto setColours = [&](const uint8_t* rgb, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            dib.colours[i] = RgbQuad{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
        if (spread)
            for (unsigned i = 0; i < (1u << bits); ++i)
                dib.colours[i << spread] = RgbQuad{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    };
    if (depth == 8) {
        // Right after the image data: a marker byte, then red, green, blue per entry.
        const unsigned entries = 1u << bits;
        uint8_t palette[1 + 256 * 3];
        if (in.read(palette, 1 + entries * 3) != 1 + entries * 3) return ErrEndOfFile;
        setColours(palette + 1, entries);
    } else if (depth == 1) {
        dib.colours[0] = RgbQuad{0, 0, 0, 0};
        dib.colours[1] = RgbQuad{255, 255, 255, 0};
    } else if (h.version == 3) {
        // The built-in palette as it stands, whatever the bits per pixel: the spreading above
        // is for the file's own colours only.
        for (unsigned i = 0; i < 16; ++i) {
            const uint8_t* rgb = kBuiltInPalette[i];
            dib.colours[i] = RgbQuad{rgb[2], rgb[1], rgb[0], 0};
        }
    } else {
        setColours(h.map, 16);
    }
    return 0;
}

int decodeFile(BufferedInput& in, Dib& out, const PixelMemory& memory, Progress& progress,
               uint64_t maxBytes) {
    uint8_t raw[kPcxHeaderSize];
    Header h;
    if (int err = readHeader(in, raw, h)) return err;
    const unsigned bits = h.bits();
    const unsigned depth = bits >= 5 ? 8 : bits >= 2 ? 4 : 1;
    const uint32_t colours = 1u << depth;
    auto dib = Dib::shape(h.width, h.height, static_cast<uint16_t>(depth), colours, maxBytes);
    if (!dib) return ErrNoMemory;
    uint8_t* const pixels = memory(*dib);
    if (!pixels) return ErrNoMemory;
    dib->header.clrImportant = colours;
    dib->header.xPelsPerMeter = static_cast<int32_t>(h.xDpi * kInchesPerMetre);
    dib->header.yPelsPerMeter = static_cast<int32_t>(h.yDpi * kInchesPerMetre);

    if (int err = decodeRows(in, h, *dib, pixels, progress)) return err;
    if (int err = readColours(in, h, *dib)) return err;
    out = std::move(*dib);
    return 0;
}

} // namespace

bool sniffPcx(std::span<const uint8_t> head) {
    return head.size() >= 4 && head[0] == 10 && head[1] <= 5 && head[2] <= 1 && head[3] != 0;
}

int readPcx(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
            uint64_t maxBytes) {
    try {
        if (!file.seek(0)) return ErrNotPcx;
        BufferedInput in(file);
        return decodeFile(in, shape, memory, progress, maxBytes);
    } catch (const std::bad_alloc&) {
        return ErrNoMemory;
    }
}

} // namespace mrd
