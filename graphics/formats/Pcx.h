#pragma once
// PC-Paintbrush (PCX) files: the reader behind ipPcx2Dib.
#include <cstdint>

#include "PictureReader.h"

namespace mrd {

inline constexpr uint32_t kPcxHeaderSize = 128;

// The maker byte 10, a version of at most 5 and an encoding of 0 or 1. The reader itself
// examines none of them: a file that fails the sniff may still be read.
bool sniffPcx(std::span<const uint8_t> head);

// Reads a PCX file into a DIB of 1, 4 or 8 bits per pixel: planes times bits per plane of 1
// give 1 bit, 2 to 4 give 4 bits, 5 to 8 give 8 bits, the planes merged into each pixel with
// the last plane in its highest bit. Rows are raw or run-length encoded; lines of fewer bytes
// than the width needs give the pixels they hold and leave the rest at index 0. Colours:
// 256-colour pictures take the palette that follows the image data (its marker byte is not
// examined), 2-colour ones are black and white, version 3 ones of 2 to 4 bits the built-in
// 16-colour palette, all others the header's 16-entry map.
//
// Polls `progress` once per row. Returns 0, or ErrNotPcx (short header, a run crossing the
// end of a line, no size, no bits per pixel), ErrTooManyColours (more than 8 bits per pixel),
// ErrEndOfFile (image data or palette cut short), ErrNoMemory (the DIB would exceed maxBytes,
// or memory is short) or ErrCancelled.
// The shape of every reader: PictureReader.h.
int readPcx(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
            uint64_t maxBytes = kMaxDibBytes);

} // namespace mrd
