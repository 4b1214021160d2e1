// The JPEG reader over arbitrary bytes: the codec's fatal errors come back as codes (never an
// exit), the DIB stays within the cap, and a decoded picture is a full 8-bit DIB.
#include "Errors.h"
#include "Jpeg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    mrd::NoProgress progress;
    mrd::NoCodecMessages messages;
    mrd::Dib dib;
    // Large progressive pictures are slow to decode without being wrong: keep them small.
    const int result = mrd::readJpeg(source, dib, progress, messages, 4u << 20);
    switch (result) {
    case 0:
        break;
    case mrd::ErrEndOfFile:
    case mrd::ErrConversion:
    case mrd::ErrNoMemory:
        return 0;
    default:
        __builtin_trap();
    }
    auto image = mrd::dibImageBytes(dib.header.width, dib.header.height, 8);
    if (dib.header.bitCount != 8 || !image || *image != dib.pixels.size() ||
        dib.colours.size() != 256)
        __builtin_trap();
    return 0;
}
