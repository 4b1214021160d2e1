/*
 * Classifies a packed DIB for grey conversion and converts it. Palette DIBs are greyed by
 * rewriting their colour table in place. A 24-bit DIB becomes a new 8-bit DIB: source24() checks
 * the block, greyDibSize() gives the caller the byte count to allocate, and greyDib() fills that
 * memory with a header, a grey ramp and one grey index per pixel. Both 24-bit functions re-run the
 * same validation, so greyDib() writes nothing for a block that greyDibSize() refused.
 */
#include "Gray.h"

namespace mrd {

namespace {

struct Source {
    DibView view;
    uint32_t rows;
    uint32_t srcRow;
    uint32_t dstRow;
};

// Accepts only an uncompressed 24-bit DIB with a 40-byte header whose pixel data covers every row,
// and returns the source and destination row sizes for it.
std::optional<Source> source24(std::span<const uint8_t> block) {
    auto v = viewPackedDib(block);
    if (!v || v->headerSize != kInfoHeaderSize || v->header.compression != kBiRgb ||
        v->header.bitCount != 24 || v->header.width < 0 || v->header.height == INT32_MIN)
        return std::nullopt;
    uint32_t rows = static_cast<uint32_t>(v->header.height < 0 ? -v->header.height
                                                               : v->header.height);
    auto src = dibRowBytes(v->header.width, 24);
    auto dst = dibRowBytes(v->header.width, 8);
    auto image = dibImageBytes(v->header.width, rows, 8);
    // A row or image size that cannot be represented refuses the DIB instead of wrapping.
    if (!src || !dst || !image) return std::nullopt;
    // The block must really hold every row it claims.
    if (uint64_t{*src} * rows > v->pixels.size()) return std::nullopt;
    return Source{*v, rows, *src, *dst};
}

} // namespace

GreyKind greyKind(std::span<const uint8_t> block) {
    auto v = viewPackedDib(block);
    if (!v || v->headerSize != kInfoHeaderSize || v->header.compression != kBiRgb)
        return GreyKind::Refused;
    switch (v->header.bitCount) {
    case 1: case 4: case 8: return GreyKind::TableInPlace;
    case 24: return source24(block) ? GreyKind::NewDib : GreyKind::Refused;
    default: return GreyKind::Refused;
    }
}

void greyTableInPlace(std::span<uint8_t> block) {
    auto v = viewPackedDib(block);
    if (!v || v->headerSize != kInfoHeaderSize) return;
    // Entries are stored blue, green, red, reserved, so e[2] is red and e[0] is blue.
    uint8_t* e = block.data() + kInfoHeaderSize;
    for (uint32_t i = 0; i < v->colours; ++i, e += 4) {
        uint8_t g = greyOf(e[2], e[1], e[0]);
        e[0] = e[1] = e[2] = g;
    }
}

std::optional<size_t> greyDibSize(std::span<const uint8_t> block) {
    auto s = source24(block);
    if (!s) return std::nullopt;
    return kInfoHeaderSize + 256 * 4 + size_t{s->dstRow} * s->rows;
}

void greyDib(std::span<const uint8_t> block, uint8_t* out) {
    auto s = source24(block);
    if (!s) return;
    DibHeader h = s->view.header;
    h.planes = 1;
    h.bitCount = 8;
    // The sign of height is kept, so a top-down source gives a top-down grey DIB.
    h.clrUsed = h.clrImportant = 256;
    h.sizeImage = s->dstRow * s->rows; // the 24-bit size would promise more than the block holds
    writeInfoHeader(out, h);
    uint8_t* table = out + kInfoHeaderSize;
    for (int i = 0; i < 256; ++i, table += 4) {
        table[0] = table[1] = table[2] = static_cast<uint8_t>(i);
        table[3] = 0;
    }
    const int32_t width = h.width;
    for (uint32_t y = 0; y < s->rows; ++y) {
        const uint8_t* src = s->view.pixels.data() + size_t{y} * s->srcRow;
        uint8_t* dst = table + size_t{y} * s->dstRow;
        int32_t x = 0;
        for (; x < width; ++x, src += 3) dst[x] = greyOf(src[2], src[1], src[0]);
        // Padding bytes are zeroed: for a width of 3 and a 4-byte grey row, byte 3 is set to 0.
        for (uint32_t pad = static_cast<uint32_t>(width); pad < s->dstRow; ++pad) dst[pad] = 0;
    }
}

} // namespace mrd
