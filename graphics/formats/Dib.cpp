/*
 * Computes checked sizes for packed DIBs, reads a packed block into a bounded view, and builds and
 * writes out a Dib. dibRowBytes and dibImageBytes give every size, both for Dib::shape and for
 * viewPackedDib's callers. viewPackedDib accepts a 12-byte core header or a header of 40 to 1024
 * bytes, and checks the colour table against the block. Dib::shape validates the arguments and
 * fills the header, create adds zeroed pixel storage, and writePacked lays out the header, the
 * table and the pixels at the offsets that pixelOffset and packedSize give.
 */
#include "Dib.h"

#include <algorithm>
#include <cstring>

#include "LittleEndianFields.h"

namespace mrd {

using common::le16;
using common::le32;
using common::le32s;
using common::storeLe16;
using common::storeLe32;

std::optional<uint32_t> dibRowBytes(int64_t width, uint32_t bitCount) {
    // Bits are rounded up to whole 32-bit words. For example, width 3 at 24 bits is 72 bits, (72 +
    // 31) / 32 = 3 words, so 12 bytes.
    if (width < 0 || bitCount == 0 || bitCount > 32) return std::nullopt;
    // width < 2^31 and bitCount <= 32: the product fits in 64 bits.
    uint64_t bytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (bytes > kMaxDibBytes) return std::nullopt;
    return static_cast<uint32_t>(bytes);
}

std::optional<uint32_t> dibImageBytes(int64_t width, int64_t height, uint32_t bitCount) {
    auto row = dibRowBytes(width, bitCount);
    if (!row) return std::nullopt;
    // A negative height counts by its magnitude, so -5 and 5 both give five rows.
    uint64_t rows = height < 0 ? static_cast<uint64_t>(-height) : static_cast<uint64_t>(height);
    // Bounding the row count before multiplying keeps the product within 64 bits.
    if (rows > kMaxDibBytes) return std::nullopt;
    uint64_t bytes = *row * rows; // both at most 2^29
    if (bytes > kMaxDibBytes) return std::nullopt;
    return static_cast<uint32_t>(bytes);
}

// Only 1, 4 and 8 bits have a default table; 16, 24, 32 and any other count give 0.
uint32_t coreColourCount(uint32_t bitCount) {
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// A non-zero clrUsed wins even above 256; colourTableBytes then refuses it.
uint32_t colourCount(const DibHeader& h) {
    return h.clrUsed ? h.clrUsed : coreColourCount(h.bitCount);
}

// With 256 colours, a core header gives 768 table bytes and a 40-byte or larger header gives 1024.
// Sizes from 13 to 39 are refused.
std::optional<uint32_t> colourTableBytes(uint32_t headerSize, uint32_t count) {
    if (count > kMaxColours) return std::nullopt;
    if (headerSize == kCoreHeaderSize) return count * 3;
    if (headerSize >= kInfoHeaderSize) return count * 4;
    return std::nullopt;
}

// The size field is always written as 40, whatever header the values came from. Signed fields are
// stored as their 32-bit two's-complement pattern.
void writeInfoHeader(uint8_t* out, const DibHeader& h) {
    storeLe32(out + 0, kInfoHeaderSize);
    storeLe32(out + 4, static_cast<uint32_t>(h.width));
    storeLe32(out + 8, static_cast<uint32_t>(h.height));
    storeLe16(out + 12, h.planes);
    storeLe16(out + 14, h.bitCount);
    storeLe32(out + 16, h.compression);
    storeLe32(out + 20, h.sizeImage);
    storeLe32(out + 24, static_cast<uint32_t>(h.xPelsPerMeter));
    storeLe32(out + 28, static_cast<uint32_t>(h.yPelsPerMeter));
    storeLe32(out + 32, h.clrUsed);
    storeLe32(out + 36, h.clrImportant);
}

// The caller must supply at least 40 bytes. The size field at offset 0 is not read.
DibHeader readInfoHeader(const uint8_t* in) {
    DibHeader h;
    h.width = le32s(in + 4);
    h.height = le32s(in + 8);
    h.planes = le16(in + 12);
    h.bitCount = le16(in + 14);
    h.compression = le32(in + 16);
    h.sizeImage = le32(in + 20);
    h.xPelsPerMeter = le32s(in + 24);
    h.yPelsPerMeter = le32s(in + 28);
    h.clrUsed = le32(in + 32);
    h.clrImportant = le32(in + 36);
    return h;
}

std::optional<DibView> viewPackedDib(std::span<const uint8_t> block) {
    // The 4-byte size field decides the layout, so a shorter block is refused.
    if (block.size() < 4) return std::nullopt;
    DibView v;
    v.headerSize = le32(block.data());
    // Core width and height are unsigned 16-bit values. clrUsed is set to the default count so
    // that colourCount on the converted header agrees with v.colours.
    if (v.headerSize == kCoreHeaderSize) {
        if (block.size() < kCoreHeaderSize) return std::nullopt;
        const uint8_t* p = block.data();
        v.header.width = le16(p + 4);
        v.header.height = le16(p + 6);
        v.header.planes = le16(p + 8);
        v.header.bitCount = le16(p + 10);
        v.colours = coreColourCount(v.header.bitCount);
        v.header.clrUsed = v.colours;
    } else if (v.headerSize >= kInfoHeaderSize && v.headerSize <= 1024) {
        // A header larger than 40 bytes must lie wholly in the block, but only its first 40 bytes
        // are read.
        if (block.size() < v.headerSize) return std::nullopt;
        v.header = readInfoHeader(block.data());
        v.colours = colourCount(v.header);
    } else {
        return std::nullopt;
    }
    auto table = colourTableBytes(v.headerSize, v.colours);
    // The subtraction cannot wrap, because the block is already known to hold the whole header.
    if (!table || block.size() - v.headerSize < *table) return std::nullopt;
    v.tableBytes = *table;
    v.table = block.subspan(v.headerSize, *table);
    // Pixels are whatever follows the table, with no check against sizeImage.
    v.pixels = block.subspan(v.headerSize + *table);
    return v;
}

std::optional<Dib> Dib::create(int32_t width, int32_t height, uint16_t bitCount,
                               uint32_t colours, uint64_t maxBytes) {
    auto dib = shape(width, height, bitCount, colours, maxBytes);
    // Pixels come value-initialised, so every pixel is colour 0.
    if (dib) dib->pixels.resize(dib->header.sizeImage);
    return dib;
}

std::optional<Dib> Dib::shape(int32_t width, int32_t height, uint16_t bitCount,
                              uint32_t colours, uint64_t maxBytes) {
    // Only positive heights are accepted, so a built Dib is always bottom-up.
    if (width <= 0 || height <= 0) return std::nullopt;
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
    }
    // A count of 0 becomes the default, so an 8-bit shape gets clrUsed 256 while a 24-bit one
    // keeps 0.
    if (colours == 0) colours = coreColourCount(bitCount);
    if (colours > kMaxColours) return std::nullopt;
    auto row = dibRowBytes(width, bitCount);
    auto image = dibImageBytes(width, height, bitCount);
    if (!row || !image) return std::nullopt;
    // The check sums header, table and pixels in 64 bits against the caller's limit before
    // anything is allocated.
    if (uint64_t{kInfoHeaderSize} + colours * 4u + *image > maxBytes) return std::nullopt;

    Dib dib;
    dib.header.width = width;
    dib.header.height = height;
    dib.header.bitCount = bitCount;
    dib.header.sizeImage = *image;
    dib.header.clrUsed = colours;
    dib.colours.resize(colours);
    dib.rowBytes_ = *row;
    return dib;
}

// The offset follows the header's colour count, not colours.size(), so the table length always
// matches what the header promises.
size_t Dib::pixelOffset() const { return kInfoHeaderSize + size_t{colourCount(header)} * 4; }

size_t Dib::packedSize() const { return pixelOffset() + header.sizeImage; }

void Dib::writePacked(uint8_t* out) const {
    writeHeaderAndTable(out);
    uint8_t* p = out + pixelOffset();
    // Pixel data shorter than sizeImage, such as a shape's empty vector, is padded with zeros;
    // longer data is cut to sizeImage.
    size_t n = std::min<size_t>(pixels.size(), header.sizeImage);
    if (n) std::memcpy(p, pixels.data(), n);
    if (n < header.sizeImage) std::memset(p + n, 0, header.sizeImage - n);
}

void Dib::writeHeaderAndTable(uint8_t* out) const {
    writeInfoHeader(out, header);
    out += kInfoHeaderSize;
    // The table always has the length the header promises; missing entries are black.
    uint32_t count = colourCount(header);
    for (uint32_t i = 0; i < count; ++i, out += 4) {
        // Entries past colours.size() are written black, and entries past the header's count are
        // not written.
        RgbQuad q = i < colours.size() ? colours[i] : RgbQuad{};
        out[0] = q.blue;
        out[1] = q.green;
        out[2] = q.red;
        out[3] = q.reserved;
    }
}

std::vector<uint8_t> Dib::packed() const {
    std::vector<uint8_t> bytes(packedSize());
    writePacked(bytes.data());
    return bytes;
}

} // namespace mrd
