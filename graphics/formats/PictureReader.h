#pragma once
// The one shape of a picture reader, shared by every raster format of the library.
//
// How a new reader plugs in:
//  1. formats/Xxx.h and formats/Xxx.cpp (portable: no windows.h, no codec types in the
//     header) declare, side by side,
//         bool sniffXxx(std::span<const uint8_t> head);
//         int readXxx(common::ByteSource& file, Dib& shape, const PixelMemory& memory,
//                     Progress& progress, uint64_t maxBytes = kMaxDibBytes);
//     readXxx has the type ReadPicture; sniffXxx the type SniffPicture.
//  2. The export ipXxx2Dib goes into PictureReaders.cpp as one call of readPictureExport
//     (PictureReaders.h): it opens the file through mmio, holds the conversion state and
//     hands the caller a packed DIB in movable global memory. ipImport finds it through the
//     type's slot in Dispatch.cpp (g_readers), and mrd32.def gives its ordinal.
//  3. Host tests and the fuzz target (tests/fuzz/graphics.cmake) read through
//     readWholeDib(readXxx, ...) below.
//
// The contract of readXxx: read from the start of `file`; decode the header first and size
// the picture with Dib::shape (which checks every product against maxBytes) before asking for
// anything; ask `memory` once for the pixel rows and write them there; poll `progress` as
// often as a user would want the cancel button to answer. Return 0 with `shape` holding the
// header and colour table (and no pixels), or an error code from Errors.h with `shape`
// unchanged. Every file may be hostile: no read or write outside what was asked for, whatever
// the bytes say. A std::bad_alloc is caught inside and returned as ErrNoMemory.
//
// sniffXxx is a cheap guess from the first bytes of a file (up to kSniffBytes, fewer when the
// file is shorter): true when the bytes look like the format. It never decides what the
// reader accepts.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "ByteSource.h"
#include "Dib.h"
#include "Progress.h"

namespace mrd {

// Asked once, when the reader knows the picture's shape: returns shape.header.sizeImage
// zero-filled bytes for the rows (bottom row first, shape.rowBytes() apart) that stay valid
// until the reader returns, or nullptr, which makes the reader fail with ErrNoMemory.
using PixelMemory = std::function<uint8_t*(const Dib& shape)>;

using ReadPicture = int (*)(common::ByteSource& file, Dib& shape, const PixelMemory& memory,
                            Progress& progress, uint64_t maxBytes);
using SniffPicture = bool (*)(std::span<const uint8_t> head);
// A reader of that shape with more bound to it (the codecs' readers take a message sink).
using PictureReading = std::function<int(common::ByteSource& file, Dib& shape,
                                         const PixelMemory& memory, Progress& progress,
                                         uint64_t maxBytes)>;

// How many leading bytes a sniff function may look at.
inline constexpr size_t kSniffBytes = 16;

// Runs a reader with pixel memory of its own and hands over the whole picture in `out`.
// `out` is left as it was when the reader fails.
inline int readWholeDib(const PictureReading& read, common::ByteSource& file, Dib& out,
                        Progress& progress,
                        uint64_t maxBytes = kMaxDibBytes) {
    std::vector<uint8_t> pixels;
    Dib shape;
    int err = read(
        file, shape,
        [&](const Dib& s) {
            pixels.assign(s.header.sizeImage, 0);
            return pixels.data();
        },
        progress, maxBytes);
    if (err) return err;
    out = std::move(shape);
    out.pixels = std::move(pixels);
    return 0;
}

} // namespace mrd
