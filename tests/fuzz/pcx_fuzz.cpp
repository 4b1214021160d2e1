// The PCX reader over arbitrary bytes: no read outside the input, no allocation beyond the
// cap, only its own error codes, and a picture that is consistent whenever it succeeds.
#include "Errors.h"
#include "Pcx.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    mrd::NoProgress progress;
    mrd::Dib dib;
    const int result = mrd::readWholeDib(mrd::readPcx, source, dib, progress, 16u << 20);
    switch (result) {
    case 0:
        break;
    case mrd::ErrNotPcx:
    case mrd::ErrEndOfFile:
    case mrd::ErrTooManyColours:
    case mrd::ErrNoMemory:
        return 0;
    default:
        __builtin_trap();
    }
    const uint16_t bits = dib.header.bitCount;
    auto image = mrd::dibImageBytes(dib.header.width, dib.header.height, bits);
    if ((bits != 1 && bits != 4 && bits != 8) || !image || *image != dib.pixels.size() ||
        dib.colours.size() != (1u << bits))
        __builtin_trap();
    return 0;
}
