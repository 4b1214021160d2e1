// The TIFF reader over arbitrary bytes (the codec reads them through our client procedures):
// no read outside the input, no allocation beyond the cap, only its own error codes, and a
// picture that is consistent whenever it succeeds.
#include "Errors.h"
#include "Tiff.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    mrd::NoProgress progress;
    mrd::NoCodecMessages messages;
    mrd::Dib dib;
    const int result = mrd::readTiff(source, "fuzz.tif", dib, progress, messages, 16u << 20);
    switch (result) {
    case 0:
        break;
    case mrd::ErrOpen:
    case mrd::ErrNotTiff:
    case mrd::ErrEndOfFile:
    case mrd::ErrNoMemory:
    case mrd::ErrTiffUnsupported:
        return 0;
    default:
        __builtin_trap();
    }
    const int bits = dib.header.bitCount;
    auto image = mrd::dibImageBytes(dib.header.width, dib.header.height, uint32_t(bits));
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24) || !image ||
        *image != dib.pixels.size() || dib.colours.size() != (bits == 24 ? 0u : 1u << bits))
        __builtin_trap();
    return 0;
}
