#pragma once
// JPEG (JFIF) files: the reader behind ipJpg2Dib and the writer behind ipDib2Jpg, on the JPEG
// codec's decompressor and compressor with sources and destinations of our own.
#include <cstdint>
#include <span>

#include "ByteSink.h"
#include "ByteSource.h"
#include "CodecMessages.h"
#include "Dib.h"
#include "PictureReader.h"
#include "Progress.h"

namespace mrd {

// True when the bytes begin like a JPEG stream (start-of-image marker and another marker).
bool sniffJpeg(std::span<const uint8_t> head);

// Reads a JPEG file from the start of `file` into an 8-bit DIB whose colour table holds the
// codec's quantised colours (at most 256; the rest of the 256 entries are 0). Resolutions come
// from the JFIF density: dots per inch x 10000 / 254, dots per centimetre x 100, none (aspect
// ratio only) 0. A file that ends early decodes as far as it goes (the codec warns once).
//
// Polls `progress` once per row. Returns 0, or ErrEndOfFile (empty file), ErrConversion (the
// codec refused the data), ErrNoMemory (the DIB would exceed maxBytes, or memory is short) or
// ErrCancelled. Codec warnings and errors go to `messages`. On success `shape` holds the
// header and the colour table and the pixels are in the memory the reader asked for.
int readJpeg(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
             CodecMessages& messages, uint64_t maxBytes = kMaxDibBytes);
// The same into a Dib of its own.
int readJpeg(common::ByteSource& file, Dib& out, Progress& progress, CodecMessages& messages,
             uint64_t maxBytes = kMaxDibBytes);

struct JpegWriteOptions {
    int quality = 75;
    bool optimiseHuffman = false; // optimised Huffman tables (IPF_SUBFORMAT)
};
// Quality from the flags' quality field: field x 4096 / 410 (truncated), 75 when it is 0.
int jpegQualityFromFlags(uint32_t flags);

// Writes a packed DIB (uncompressed, 1, 4, 8, 16 (5-5-5), 24 or 32 bits, bottom-up) as a JFIF
// file. Both resolutions positive: density in dots per centimetre (pixels per metre / 100).
// Polls once per row; a cancel ends the file where it is and still returns 0. Returns 0, or
// ErrParameters (a DIB this writer cannot take), ErrWrite (the sink refused bytes) or
// ErrNoMemory.
int writeJpeg(ByteSink& out, std::span<const uint8_t> packedDib, const JpegWriteOptions& options,
              Progress& progress, CodecMessages& messages);

// One DIB row as red, green, blue triples (width x 3 bytes): palette depths through `table`
// (entries beyond it are black), except 1 bit, where a set bit is colour 1 and a clear bit
// colour 0; 16 bits as 5-5-5, 24 and 32 bits as blue, green, red (and one byte unused).
void dibRowToRgb(const uint8_t* row, uint32_t width, uint16_t bitCount,
                 std::span<const RgbQuad> table, uint8_t* rgb);

} // namespace mrd
