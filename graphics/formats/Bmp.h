#pragma once
// BMP and headerless DIB files: the reader behind ipBmp2Dib and the file header of ipDib2Bmp.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "ByteSource.h"
#include "Dib.h"

namespace mrd {

inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint16_t kBmpSignature = 0x4D42; // "BM"

// Reads a BMP file, or a DIB file without the 14-byte file header, from the start of `file`
// into an uncompressed bottom-up DIB of 1, 4, 8 or 24 bits. Returns 0 or ErrNotBmp.
//
// Accepted: the 12-byte core header (its 3-byte colour entries are widened), the 40-byte
// header and the later 108- and 124-byte ones; 1, 4, 8, 16, 24 and 32 bits per pixel; no
// compression, RLE8, RLE4 and bit fields; bottom-up and top-down rows. RLE pictures are
// decoded, top-down ones turned bottom-up, and 16- and 32-bit pixels widened to 24 bits, so
// the result is always a DIB every part of the library can use. Pixel data that ends early
// leaves the remaining pixels 0. A picture whose DIB would exceed maxBytes is refused.
int readBmp(kopra::ByteSource& file, Dib& out, uint64_t maxBytes = kMaxDibBytes);

// The same in two steps, for a caller that puts the picture into memory of its own:
// readHeader() (0 or ErrNotBmp), then allocate shape().packedSize() bytes, write
// shape().writeHeaderAndTable() at their start and readPixels() at shape().pixelOffset().
class BmpReader {
public:
    explicit BmpReader(kopra::ByteSource& file, uint64_t maxBytes = kMaxDibBytes)
        : file_(file), maxBytes_(maxBytes) {}
    int readHeader();
    const Dib& shape() const { return shape_; }
    // Fills all shape().header.sizeImage bytes (what the file does not hold stays 0).
    void readPixels(uint8_t* pixels);

private:
    kopra::ByteSource& file_;
    uint64_t maxBytes_;
    Dib shape_;
    uint64_t pixelOffset_ = 0; // from the file header; 0: right after the colour table
    uint64_t pos_ = 0;         // where the next read starts
    uint16_t bits_ = 0;        // as stored
    uint32_t compression_ = 0;
    uint32_t storedSize_ = 0;  // the header's image size (RLE data length)
    bool topDown_ = false;
    uint32_t masks_[3] = {};
};

// The 14-byte file header written before a packed DIB of blockSize bytes (the whole block is
// written after it). Empty when the block is not a DIB the offset of whose pixels can be told.
std::optional<std::array<uint8_t, kBmpFileHeaderSize>>
bmpFileHeader(std::span<const uint8_t> block);

} // namespace mrd
