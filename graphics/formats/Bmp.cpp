#include "Bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "Errors.h"
#include "LittleEndianFields.h"

namespace mrd {

using common::le16;
using common::le32;
using common::storeLe16;
using common::storeLe32;

namespace {

size_t readFull(common::ByteSource& file, void* dst, size_t n) {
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
        // The top bits copied down into the low ones (v << 3 | v >> 2 for 5 bits), as Windows
        // and the common decoders widen: their pixels and ours match.
        uint32_t out = v << (8 - bits);
        for (int have = bits; have < 8; have += bits) out |= out >> have;
        return static_cast<uint8_t>(out);
    }
};

// RLE8 and RLE4 as Windows stores them: (count, value) runs, and escapes after a 0 count:
// 0 end of line, 1 end of picture, 2 a (dx, dy) jump, n >= 3 n literal pixels padded to a
// 16-bit boundary. Rows are counted from the bottom; pixels outside the picture are dropped
// and pixels never written stay 0.
struct PixelRows {
    uint8_t* data;
    uint32_t rowBytes;
    int32_t width;
    int32_t height;
};

void decodeRle(std::span<const uint8_t> in, PixelRows target, bool rle4) {
    const int64_t width = target.width, height = target.height;
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t value) {
        if (x < width && y < height) {
            uint8_t* row = target.data + size_t(y) * target.rowBytes;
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

// The reader in steps: readHeader() (0 or ErrNotBmp) gives shape(), then readPixels() fills
// all shape().header.sizeImage bytes of zero-filled memory.
class BmpReader {
public:
    BmpReader(common::ByteSource& file, uint64_t maxBytes) : file_(file), maxBytes_(maxBytes) {}
    int readHeader();
    const Dib& shape() const { return shape_; }
    void readPixels(uint8_t* pixels);

private:
    bool readFileHeader();
    // The information header in its 40-byte form; headerSize_ and core_ as stored.
    bool readInfoHeader(DibHeader& h, uint8_t (&raw)[124]);
    bool readBitFields(const uint8_t (&raw)[124]);
    bool readColourTable(Dib& dib, uint32_t stored, uint32_t kept);

    common::ByteSource& file_;
    uint64_t maxBytes_;
    Dib shape_;
    uint64_t pixelOffset_ = 0; // from the file header; 0: right after the colour table
    uint64_t pos_ = 0;         // where the next read starts
    uint32_t headerSize_ = 0;
    bool core_ = false;
    uint16_t bits_ = 0;        // as stored
    uint32_t compression_ = 0;
    uint32_t storedSize_ = 0;  // the header's image size (RLE data length)
    bool topDown_ = false;
    uint32_t masks_[3] = {};
};

} // namespace

bool sniffBmp(std::span<const uint8_t> head) {
    if (head.size() >= 2 && le16(head.data()) == kBmpSignature) return true;
    if (head.size() < 4) return false;
    const uint32_t size = le32(head.data());
    return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 108 || size == 124;
}

int readBmp(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress&,
            uint64_t maxBytes) {
    try {
        BmpReader reader(file, maxBytes);
        if (int error = reader.readHeader()) return error;
        uint8_t* pixels = memory(reader.shape());
        if (!pixels) return ErrNoMemory;
        reader.readPixels(pixels);
        shape = reader.shape();
        return 0;
    } catch (const std::bad_alloc&) {
        return ErrNoMemory;
    }
}

bool BmpReader::readFileHeader() {
    if (!file_.seek(0)) return false;
    uint8_t fileHeader[kBmpFileHeaderSize];
    if (readFull(file_, fileHeader, sizeof fileHeader) != sizeof fileHeader) return false;
    if (le16(fileHeader) == kBmpSignature) {
        pixelOffset_ = le32(fileHeader + 10);
        pos_ = kBmpFileHeaderSize;
        return true;
    }
    return file_.seek(0); // a DIB file: the information header comes first
}

bool BmpReader::readInfoHeader(DibHeader& h, uint8_t (&raw)[124]) {
    if (readFull(file_, raw, 4) != 4) return false;
    headerSize_ = le32(raw);
    core_ = headerSize_ == kCoreHeaderSize;
    if (!core_ && headerSize_ != 40 && headerSize_ != 108 && headerSize_ != 124) return false;
    if (readFull(file_, raw + 4, headerSize_ - 4) != headerSize_ - 4) return false;
    pos_ += headerSize_;
    if (core_) {
        h.width = le16(raw + 4);
        h.height = le16(raw + 6);
        h.planes = le16(raw + 8);
        h.bitCount = le16(raw + 10);
        h.clrImportant = coreColourCount(h.bitCount);
    } else {
        h = mrd::readInfoHeader(raw);
    }
    return true;
}

// The three colour masks: inside the later headers, after the 40-byte one.
bool BmpReader::readBitFields(const uint8_t (&raw)[124]) {
    masks_[0] = 0x7C00, masks_[1] = 0x03E0, masks_[2] = 0x001F;
    if (bits_ == 32) masks_[0] = 0xFF0000, masks_[1] = 0xFF00, masks_[2] = 0xFF;
    if (compression_ != kBiBitfields) return true;
    uint8_t m[12];
    if (headerSize_ >= 52) {
        std::memcpy(m, raw + 40, 12);
    } else if (readFull(file_, m, 12) != 12) {
        return false;
    } else {
        pos_ += 12;
    }
    for (int c = 0; c < 3; ++c) masks_[c] = le32(m + 4 * c);
    return true;
}

// The table holds `stored` entries (3 bytes each after a core header, else 4): the first
// `kept` go into the DIB, the others are passed over.
bool BmpReader::readColourTable(Dib& dib, uint32_t stored, uint32_t kept) {
    const uint32_t entryBytes = core_ ? 3 : 4;
    std::vector<uint8_t> table(size_t{kept} * entryBytes);
    if (readFull(file_, table.data(), table.size()) != table.size()) return false;
    for (uint32_t i = 0; i < kept; ++i) {
        const uint8_t* e = &table[size_t{i} * entryBytes];
        dib.colours[i] = {e[0], e[1], e[2], core_ ? uint8_t{0} : e[3]};
    }
    pos_ += uint64_t{stored} * entryBytes;
    if (stored == kept) return true;
    return pos_ <= file_.size() && file_.seek(pos_);
}

int BmpReader::readHeader() {
    uint8_t raw[124] = {};
    DibHeader h;
    if (!readFileHeader() || !readInfoHeader(h, raw)) return ErrNotBmp;
    uint32_t stored = core_ ? coreColourCount(h.bitCount) : colourCount(h);

    bits_ = h.bitCount;
    switch (bits_) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: return ErrNotBmp;
    }
    if (bits_ == 2 && stored == 0) stored = 4;
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return ErrNotBmp;
    topDown_ = h.height < 0;
    const int32_t rows = topDown_ ? -h.height : h.height;
    compression_ = h.compression;
    storedSize_ = h.sizeImage;
    switch (compression_) {
    case kBiRgb: break;
    case kBiRle8: if (bits_ != 8 || topDown_) return ErrNotBmp; break;
    case kBiRle4: if (bits_ != 4 || topDown_) return ErrNotBmp; break;
    case kBiBitfields: if (bits_ != 16 && bits_ != 32) return ErrNotBmp; break;
    default: return ErrNotBmp;
    }
    if (!readBitFields(raw)) return ErrNotBmp;

    // 16 and 32 bits become 24; their colour tables only ever served as hints and are dropped,
    // as is a 24-bit file's table of more entries than a DIB holds. Pictures of 8 bits or
    // fewer keep the entries their pixels can name: common writers store more.
    const bool widen = bits_ == 16 || bits_ == 32;
    uint32_t kept = widen ? 0 : stored;
    if (bits_ <= 8) kept = std::min(stored, 1u << bits_);
    if (kept > kMaxColours) kept = 0;
    // A 2-bit picture becomes a 4-bit one: the DIB has no 2-bit form that Windows draws.
    const uint16_t depth = widen ? 24 : bits_ == 2 ? 4 : bits_;
    auto dib = Dib::shape(h.width, rows, depth, kept, maxBytes_);
    if (!dib) return ErrNotBmp;
    dib->header.xPelsPerMeter = h.xPelsPerMeter;
    dib->header.yPelsPerMeter = h.yPelsPerMeter;
    dib->header.clrImportant =
        widen ? 0 : kept < stored ? std::min(h.clrImportant, kept) : h.clrImportant;
    if (!readColourTable(*dib, stored, kept)) return ErrNotBmp;
    shape_ = std::move(*dib);
    return 0;
}

void BmpReader::readPixels(uint8_t* pixels) {
    const size_t size = shape_.header.sizeImage;
    const uint32_t rowBytes = shape_.rowBytes();
    const int32_t rows = shape_.header.height, width = shape_.header.width;
    // The r-th row stored in the file: bottom-up files store the bottom row first.
    auto row = [&](int32_t r) { return pixels + size_t(topDown_ ? rows - 1 - r : r) * rowBytes; };
    // Pixel data that cannot be reached reads as missing: the picture stays 0 there.
    if (pixelOffset_) {
        if (pixelOffset_ > file_.size() || !file_.seek(pixelOffset_)) {
            std::memset(pixels, 0, size);
            return;
        }
        pos_ = pixelOffset_;
    }

    if (compression_ == kBiRle8 || compression_ == kBiRle4) {
        std::memset(pixels, 0, size);
        // The stored size when given, else everything up to the end of the file.
        uint64_t left = file_.size() > pos_ ? file_.size() - pos_ : 0;
        uint64_t want = storedSize_ ? std::min<uint64_t>(storedSize_, left) : left;
        std::vector<uint8_t> packed(static_cast<size_t>(std::min<uint64_t>(want, maxBytes_)));
        packed.resize(readFull(file_, packed.data(), packed.size()));
        decodeRle(packed, {pixels, rowBytes, width, rows}, compression_ == kBiRle4);
    } else if (bits_ == 16 || bits_ == 32) {
        const uint32_t srcRow = *dibRowBytes(width, bits_);
        std::vector<uint8_t> line(srcRow);
        const Channel red(masks_[0]), green(masks_[1]), blue(masks_[2]);
        int32_t r = 0;
        for (; r < rows; ++r) {
            size_t got = readFull(file_, line.data(), srcRow);
            std::fill(line.begin() + static_cast<ptrdiff_t>(got), line.end(), 0);
            uint8_t* dst = row(r);
            for (int32_t x = 0; x < width; ++x, dst += 3) {
                uint32_t px = bits_ == 16 ? le16(&line[size_t(x) * 2])
                                          : le32(&line[size_t(x) * 4]);
                dst[0] = blue(px);
                dst[1] = green(px);
                dst[2] = red(px);
            }
            std::memset(dst, 0, rowBytes - size_t(width) * 3);
            if (got < srcRow) break;
        }
        for (++r; r < rows; ++r) std::memset(row(r), 0, rowBytes);
    } else if (bits_ == 2) {
        // Each 2-bit sample becomes a nibble of the 4-bit DIB (whose memory starts zeroed).
        const uint32_t srcRow = *dibRowBytes(width, 2);
        std::vector<uint8_t> line(srcRow);
        for (int32_t r = 0; r < rows; ++r) {
            const size_t got = readFull(file_, line.data(), srcRow);
            std::fill(line.begin() + static_cast<ptrdiff_t>(got), line.end(), 0);
            uint8_t* dst = row(r);
            for (int32_t x = 0; x < width; ++x) {
                const unsigned v = (line[size_t(x) / 4] >> (6 - 2 * (x % 4))) & 3;
                dst[x / 2] = static_cast<uint8_t>(dst[x / 2] | v << (x % 2 ? 0 : 4));
            }
            if (got < srcRow) break;
        }
    } else if (topDown_) {
        int32_t r = 0;
        for (; r < rows; ++r) {
            size_t got = readFull(file_, row(r), rowBytes);
            if (got < rowBytes) {
                std::memset(row(r) + got, 0, rowBytes - got);
                break;
            }
        }
        for (++r; r < rows; ++r) std::memset(row(r), 0, rowBytes);
    } else {
        size_t got = readFull(file_, pixels, size);
        if (got < size) std::memset(pixels + got, 0, size - got);
    }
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
    storeLe16(&fh[0], kBmpSignature);
    storeLe32(&fh[2], static_cast<uint32_t>(fileSize));
    storeLe32(&fh[10], static_cast<uint32_t>(offset));
    return fh;
}

} // namespace mrd
