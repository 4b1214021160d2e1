#pragma once
// BMP and headerless DIB files: the reader behind ipBmp2Dib and the file header of ipDib2Bmp.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "PictureReader.h"

namespace mrd {

inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint16_t kBmpSignature = 0x4D42; // "BM"

// "BM", or the size of a header the reader knows (12, 40, 108, 124) in the first four bytes
// of a DIB file without a file header.
bool sniffBmp(std::span<const uint8_t> head);

// Reads a BMP file, or a DIB file without the 14-byte file header, into an uncompressed
// bottom-up DIB of 1, 4, 8 or 24 bits. Returns 0, ErrNotBmp or ErrNoMemory (no pixel memory).
//
// Accepted: the 12-byte core header (its 3-byte colour entries are widened), the 40-byte
// header and the later 108- and 124-byte ones; 1, 2, 4, 8, 16, 24 and 32 bits per pixel; no
// compression, RLE8, RLE4 and bit fields; bottom-up and top-down rows. RLE pictures are
// decoded, top-down ones turned bottom-up, 2-bit pixels widened to 4 bits and 16- and 32-bit
// ones to 24 bits (each channel's top bits copied down), so the result is always a DIB every
// part of the library can use. A colour table larger than the pixels can name is cut to
// 2^bits entries (1 to 8 bits) or dropped (24 bits). Pixel data that ends early
// leaves the remaining pixels 0. A picture whose DIB would exceed maxBytes is refused
// (ErrNotBmp). Does not poll `progress`. The shape of every reader: PictureReader.h.
int readBmp(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
            uint64_t maxBytes = kMaxDibBytes);

// The 14-byte file header written before a packed DIB of blockSize bytes (the whole block is
// written after it). Empty when the block is not a DIB the offset of whose pixels can be told.
std::optional<std::array<uint8_t, kBmpFileHeaderSize>>
bmpFileHeader(std::span<const uint8_t> block);

} // namespace mrd
