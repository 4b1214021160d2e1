#pragma once
// TIFF files and the bare fax stream: the reader behind ipTif2Dib and the writers behind
// ipDib2Tif and ipDib2Fax, on the TIFF codec (none, PackBits, LZW and the CCITT codings).
#include <cstdint>
#include <span>

#include "ByteSink.h"
#include "ByteSource.h"
#include "CodecMessages.h"
#include "Dib.h"
#include "PictureReader.h"
#include "Progress.h"

namespace mrd {

// True when the bytes begin with a TIFF header ("II*\0" or "MM\0*").
bool sniffTiff(std::span<const uint8_t> head);

// Reads the first image of a TIFF file from the start of `file` (`name` is what the codec's
// messages call it). Bilevel, 2-, 4- and 8-bit grey or palette images and 8-bit RGB ones
// (strips or tiles, contiguous or separate planes) become DIBs of their own depth (2 bits
// become 4) with a colour table from the ColorMap or a grey ramp, inverted for min-is-white;
// what a DIB cannot hold that way (16-bit samples, CMYK, YCbCr, alpha, ...) is read through
// the codec's RGBA interface into 24 bits. Resolutions in pixels per metre (default 300 dpi).
//
// Polls `progress` once per strip row or tile. Returns 0, or ErrOpen (the codec refuses the
// file), ErrNotTiff (no width or length), ErrTiffUnsupported (a compression or layout it
// cannot read), ErrEndOfFile (a strip or tile cannot be read), ErrNoMemory (the DIB or a
// buffer would exceed maxBytes, or memory is short) or ErrCancelled. On success `shape`
// holds header and colour table and the pixels are in the memory the reader asked for.
int readTiff(common::ByteSource& file, const char* name, Dib& shape, const PixelMemory& memory,
             Progress& progress, CodecMessages& messages, uint64_t maxBytes = kMaxDibBytes);
int readTiff(common::ByteSource& file, const char* name, Dib& out, Progress& progress,
             CodecMessages& messages, uint64_t maxBytes = kMaxDibBytes);

// TIFF compression codes.
inline constexpr uint16_t kTiffNone = 1, kTiffModifiedHuffman = 2, kTiffGroup3 = 3,
                          kTiffGroup4 = 4, kTiffLzw = 5, kTiffPackBits = 32773;

struct TiffWriteOptions {
    uint16_t compression = kTiffNone;
    bool grey = false; // Photometric min-is-black, pixel values written as they are
};
// From the flags word: the compression field (bits 5 to 7), IPF_SUBFORMAT (0x2) for the
// default, IPF_QUIET (0x200) for greyscale.
TiffWriteOptions tiffOptionsFromFlags(uint32_t flags, uint16_t bitCount);
TiffWriteOptions faxOptionsFromFlags(uint32_t flags);

// Writes a packed DIB (uncompressed, 1, 4, 8 or 24 bits, bottom-up) as a single-image TIFF.
// Polls once per row; a cancel ends the file with the rows so far and returns 0. Returns 0,
// or ErrParameters (a DIB it cannot write), ErrOpen, ErrNotTiff (the codec refused a field),
// ErrNoMemory (a row could not be written) or ErrWrite (the file could not be finished).
// Throws std::bad_alloc when the row buffer cannot be had.
int writeTiff(ByteSink& out, const char* name, std::span<const uint8_t> packedDib,
              const TiffWriteOptions& options, Progress& progress, CodecMessages& messages);

// Writes a 1-bit packed DIB as the coded data of one strip (no TIFF structure): fill order
// least significant bit first, Group3Options 4 for Group 3. Returns 0 (also after a cancel),
// ErrParameters (not a 1-bit DIB), ErrNotTiff or ErrWrite. Throws std::bad_alloc as above.
int writeFax(ByteSink& out, std::span<const uint8_t> packedDib, const TiffWriteOptions& options,
             Progress& progress, CodecMessages& messages);

} // namespace mrd
