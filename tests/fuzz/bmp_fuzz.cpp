// The BMP reader over arbitrary bytes: no read outside the input, no allocation beyond the
// cap, and a picture that is consistent whenever it says it succeeded.
#include "Bmp.h"
#include "Errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    mrd::NoProgress progress;
    mrd::Dib dib;
    // A small cap keeps the fuzzer fast; the refusal logic is the same at any cap.
    int result = mrd::readWholeDib(mrd::readBmp, source, dib, progress, 8u << 20);
    if (result != 0 && result != mrd::ErrNotBmp && result != mrd::ErrNoMemory) __builtin_trap();
    if (result == 0) {
        auto image = mrd::dibImageBytes(dib.header.width, dib.header.height, dib.header.bitCount);
        if (!image || *image != dib.pixels.size() || dib.header.height <= 0) __builtin_trap();
        std::vector<uint8_t> packed = dib.packed();
        auto view = mrd::viewPackedDib(packed);
        if (!view || view->pixels.size() != dib.pixels.size()) __builtin_trap();
    }
    return 0;
}
