#pragma once
// GIF files (87a and 89a): the reader behind ipGif2Dib.
#include <cstdint>

#include "PictureReader.h"

namespace mrd {

// "GIF" at the start (the version that follows is not examined).
bool sniffGif(std::span<const uint8_t> head);

// Reads a GIF file into an 8-bit DIB the size of its logical screen. Every image of the file
// is drawn, in file order, onto that one canvas (pixels that fall outside it are dropped;
// pixels no image covers keep index 0). All colour tables of the file share the DIB's table
// of at most 256 distinct colours; a file without any colour table shows a grey ramp. clrImportant is the number of distinct colours collected.
//
// Polls `progress` every 256 codes with the share of the file read so far. Returns 0, or
// ErrNotGif (not a GIF, screen of no size, unknown block, bad LZW code or code size),
// ErrEndOfFile (the file or an image's data ends early), ErrTooManyColours, ErrNoMemory
// (the DIB would exceed maxBytes, or memory is short) or ErrCancelled.
// The shape of every reader: PictureReader.h.
int readGif(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
            uint64_t maxBytes = kMaxDibBytes);

} // namespace mrd
