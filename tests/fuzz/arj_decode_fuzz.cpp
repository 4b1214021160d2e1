// An ARJ decoder over arbitrary packed data: methods 1 to 3 (the block coding) or method 4
// (the fast coding), chosen when the target is built. The first three bytes give the size to
// decode (up to 1 MiB); the rest is the packed data. The decoder must end, and stay within the
// size and the input.
#include "ArjDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef KOPRA_FUZZ_ARJ_FAST
constexpr int kMethod = 4;
#else
constexpr int kMethod = 1;
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    uint64_t originalSize =
        (uint64_t(data[0]) | uint64_t(data[1]) << 8 | uint64_t(data[2]) << 16) & 0xFFFFF;
    const uint8_t* packed = data + 3;
    size_t packedSize = size - 3, pos = 0;
    uint64_t written = 0;
    packers::DecodeStatus s = packers::decodeArj(
        kMethod,
        [&](uint8_t* dst, size_t n) {
            // Small pieces, so refills happen everywhere.
            n = std::min({n, packedSize - pos, size_t(7)});
            if (n) std::memcpy(dst, packed + pos, n);
            pos += n;
            return n;
        },
        originalSize,
        [&](const uint8_t*, size_t n) {
            written += n;
            return true;
        });
    if (written > originalSize || pos > packedSize) __builtin_trap();
    if (s == packers::DecodeStatus::Ok && written != originalSize) __builtin_trap();
    return 0;
}
