#pragma once
// Where a reader puts the pixels of the picture it reads, so that the library can have them
// written straight into the block it hands out (one copy of a large picture, not two).
#include <cstdint>
#include <functional>

#include "Dib.h"

namespace mrd {

// Asked once, when the reader knows the picture's shape: returns shape.header.sizeImage
// zero-filled bytes for the rows (bottom row first, shape.rowBytes() apart) that stay valid
// until the reader returns, or nullptr, which makes the reader fail with ErrNoMemory.
using PixelMemory = std::function<uint8_t*(const Dib& shape)>;

} // namespace mrd
