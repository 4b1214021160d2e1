#include "Bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Errors.h"
#include "LittleEndian.h"

namespace mrd {

namespace {

size_t readFull(kopra::ByteSource& file, void* dst, size_t n) {
    auto* p = static_cast<uint8_t*>(dst);
    size_t got = 0;
    while (got < n) {
        size_t r = file.read(p + got, n - got);
        if (r == 0) break;
        got += r;
    }
    return got;
}

// One colour component of a bit-field pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        bits = 32 - std::countl_zero(m >> shift);
    }
    uint8_t operator()(uint32_t pixel) const {
        if (!bits) return 0;
        uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        uint32_t max = (1u << bits) - 1;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

// RLE8 and RLE4 as Windows stores them: (count, value) runs, and escapes after a 0 count:
// 0 end of line, 1 end of picture, 2 a (dx, dy) jump, n >= 3 n literal pixels padded to a
// 16-bit boundary. Rows are counted from the bottom; pixels outside the picture are dropped
// and pixels never written stay 0.
void decodeRle(std::span<const uint8_t> in, Dib& dib, bool rle4) {
    const int64_t width = dib.header.width, height = dib.header.height;
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t value) {
        if (x < width && y < height) {
            uint8_t* row = dib.row(static_cast<int32_t>(y));
            if (rle4) {
                uint8_t& b = row[x / 2];
                b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
                            : static_cast<uint8_t>((b & 0x0F) | (value << 4));
            } else {
                row[x] = value;
            }
        }
        ++x;
    };
    size_t i = 0;
    while (i + 1 < in.size() && y < height) {
        uint8_t count = in[i], value = in[i + 1];
        i += 2;
        if (count) {
            for (int k = 0; k < count && x < width; ++k)
                put(rle4 ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return;
        case 2: // jump right and up
            if (i + 1 >= in.size()) return;
            x = std::min<int64_t>(x + in[i], width);
            y += in[i + 1];
            i += 2;
            break;
        default: { // literal pixels
            size_t bytes = rle4 ? (value + 1u) / 2 : value;
            for (int k = 0; k < value && x < width; ++k) {
                size_t at = i + (rle4 ? k / 2 : k);
                if (at >= in.size()) return;
                put(rle4 ? ((k & 1) ? in[at] & 0x0F : in[at] >> 4) : in[at]);
            }
            i += (bytes + 1) & ~size_t{1};
        }
        }
    }
}

} // namespace

int readBmp(kopra::ByteSource& file, Dib& out, uint64_t maxBytes) {
    if (!file.seek(0)) return ErrNotBmp;
    uint8_t fileHeader[kBmpFileHeaderSize];
    if (readFull(file, fileHeader, sizeof fileHeader) != sizeof fileHeader) return ErrNotBmp;
    // 0 also for a headerless DIB: then the pixels follow the colour table.
    uint64_t pixelOffset = 0;
    uint64_t pos = 0; // where the next read starts
    if (getLE16(fileHeader) == kBmpSignature) {
        pixelOffset = getLE32(fileHeader + 10);
        pos = kBmpFileHeaderSize;
    } else if (!file.seek(0)) {
        return ErrNotBmp;
    }

    uint8_t header[124] = {};
    if (readFull(file, header, 4) != 4) return ErrNotBmp;
    const uint32_t headerSize = getLE32(header);
    const bool core = headerSize == kCoreHeaderSize;
    if (!core && headerSize != 40 && headerSize != 108 && headerSize != 124) return ErrNotBmp;
    if (readFull(file, header + 4, headerSize - 4) != headerSize - 4) return ErrNotBmp;
    pos += headerSize;

    DibHeader h;
    uint32_t colours;
    if (core) {
        h.width = getLE16(header + 4);
        h.height = getLE16(header + 6);
        h.planes = getLE16(header + 8);
        h.bitCount = getLE16(header + 10);
        colours = coreColourCount(h.bitCount);
        h.clrImportant = colours;
    } else {
        h = readInfoHeader(header);
        colours = colourCount(h);
    }

    const uint16_t bits = h.bitCount;
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return ErrNotBmp;
    }
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return ErrNotBmp;
    const bool topDown = h.height < 0;
    const int32_t rows = topDown ? -h.height : h.height;
    switch (h.compression) {
    case kBiRgb: break;
    case kBiRle8: if (bits != 8 || topDown) return ErrNotBmp; break;
    case kBiRle4: if (bits != 4 || topDown) return ErrNotBmp; break;
    case kBiBitfields: if (bits != 16 && bits != 32) return ErrNotBmp; break;
    default: return ErrNotBmp;
    }
    if (colours > kMaxColours) return ErrNotBmp;

    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (h.compression == kBiBitfields) {
        uint8_t m[12];
        if (headerSize >= 52) {
            std::memcpy(m, header + 40, 12);
        } else if (readFull(file, m, 12) != 12) {
            return ErrNotBmp;
        } else {
            pos += 12;
        }
        for (int c = 0; c < 3; ++c) masks[c] = getLE32(m + 4 * c);
    }

    // 16 and 32 bits become 24; their colour tables only ever served as hints and are dropped.
    const bool widen = bits == 16 || bits == 32;
    auto dib = Dib::create(h.width, rows, widen ? 24 : bits, widen ? 0 : colours, maxBytes);
    if (!dib) return ErrNotBmp;
    dib->header.xPelsPerMeter = h.xPelsPerMeter;
    dib->header.yPelsPerMeter = h.yPelsPerMeter;
    dib->header.clrImportant = widen ? 0 : h.clrImportant;

    const uint32_t entryBytes = core ? 3 : 4;
    if (colours) {
        std::vector<uint8_t> table(size_t{colours} * entryBytes);
        if (readFull(file, table.data(), table.size()) != table.size()) return ErrNotBmp;
        pos += table.size();
        if (!widen) {
            for (uint32_t i = 0; i < colours; ++i) {
                const uint8_t* e = &table[size_t{i} * entryBytes];
                dib->colours[i] = {e[0], e[1], e[2], core ? uint8_t{0} : e[3]};
            }
        }
    }

    // Pixel data that cannot be reached reads as missing: the picture stays 0 there.
    if (pixelOffset) {
        if (pixelOffset > file.size() || !file.seek(pixelOffset)) {
            out = std::move(*dib);
            return 0;
        }
        pos = pixelOffset;
    }

    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        // The stored size when given, else everything up to the end of the file.
        uint64_t left = file.size() > pos ? file.size() - pos : 0;
        uint64_t want = h.sizeImage ? std::min<uint64_t>(h.sizeImage, left) : left;
        std::vector<uint8_t> packed(static_cast<size_t>(std::min<uint64_t>(want, maxBytes)));
        packed.resize(readFull(file, packed.data(), packed.size()));
        decodeRle(packed, *dib, h.compression == kBiRle4);
    } else if (widen) {
        const uint32_t srcRow = *dibRowBytes(h.width, bits);
        std::vector<uint8_t> line(srcRow);
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
        for (int32_t r = 0; r < rows; ++r) {
            size_t got = readFull(file, line.data(), srcRow);
            std::fill(line.begin() + static_cast<ptrdiff_t>(got), line.end(), 0);
            uint8_t* dst = topDown ? dib->rowFromTop(r) : dib->row(r);
            for (int32_t x = 0; x < h.width; ++x, dst += 3) {
                uint32_t px = bits == 16 ? getLE16(&line[size_t(x) * 2])
                                         : getLE32(&line[size_t(x) * 4]);
                dst[0] = blue(px);
                dst[1] = green(px);
                dst[2] = red(px);
            }
            if (got < srcRow) break;
        }
    } else if (topDown) {
        for (int32_t r = 0; r < rows; ++r)
            if (readFull(file, dib->rowFromTop(r), dib->rowBytes()) < dib->rowBytes()) break;
    } else {
        readFull(file, dib->pixels.data(), dib->pixels.size());
    }
    out = std::move(*dib);
    return 0;
}

std::optional<std::array<uint8_t, kBmpFileHeaderSize>>
bmpFileHeader(std::span<const uint8_t> block) {
    auto view = viewPackedDib(block);
    if (!view) return std::nullopt;
    uint64_t offset = uint64_t{kBmpFileHeaderSize} + view->headerSize + view->tableBytes;
    // A 40-byte header with bit fields keeps its three masks between header and pixels.
    if (view->headerSize == kInfoHeaderSize && view->header.compression == kBiBitfields)
        offset += 12;
    uint64_t fileSize = uint64_t{kBmpFileHeaderSize} + block.size();
    if (fileSize > UINT32_MAX) return std::nullopt;
    std::array<uint8_t, kBmpFileHeaderSize> fh{};
    putLE16(&fh[0], kBmpSignature);
    putLE32(&fh[2], static_cast<uint32_t>(fileSize));
    putLE32(&fh[10], static_cast<uint32_t>(offset));
    return fh;
}

} // namespace mrd
