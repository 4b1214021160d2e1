// The GIF reader over arbitrary bytes: no read outside the input, no allocation beyond the
// cap, only its own error codes, and a picture that is consistent whenever it succeeds.
#include "Errors.h"
#include "Gif.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    mrd::NoProgress progress;
    mrd::Dib dib;
    const int result = mrd::readWholeDib(mrd::readGif, source, dib, progress, 16u << 20);
    switch (result) {
    case 0:
        break;
    case mrd::ErrNotGif:
    case mrd::ErrEndOfFile:
    case mrd::ErrTooManyColours:
    case mrd::ErrNoMemory:
        return 0;
    default:
        __builtin_trap();
    }
    auto image = mrd::dibImageBytes(dib.header.width, dib.header.height, 8);
    if (dib.header.bitCount != 8 || !image || *image != dib.pixels.size() ||
        dib.colours.size() != 256 || dib.header.clrImportant > 256)
        __builtin_trap();
    return 0;
}
