#pragma once
// Where a reader puts the pixels of the picture it reads, so that the library can have them
// written straight into the block it hands out (one copy of a large picture, not two).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Dib.h"

namespace mrd {

// Asked once, when the reader knows the picture's shape: returns shape.header.sizeImage
// zero-filled bytes for the rows (bottom row first, shape.rowBytes() apart) that stay valid
// until the reader returns, or nullptr, which makes the reader fail with ErrNoMemory.
using PixelMemory = std::function<uint8_t*(const Dib& shape)>;

// Runs read(shape, memory), a reader that asks for its pixel memory, with memory of its own,
// and hands over the whole picture in out. out is left as it was when the reader fails.
template <typename Reader> int readWholeDib(Dib& out, Reader&& read) {
    std::vector<uint8_t> pixels;
    Dib shape;
    int err = read(shape, [&](const Dib& s) {
        pixels.assign(s.header.sizeImage, 0);
        return pixels.data();
    });
    if (err) return err;
    out = std::move(shape);
    out.pixels = std::move(pixels);
    return 0;
}

} // namespace mrd
