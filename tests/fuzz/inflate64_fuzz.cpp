// The Deflate64 decoder over arbitrary packed data. The first two bytes give the most it may
// hand out (up to 64 KiB); the rest is the packed data. The decoder must end and never hand
// out more than that.
#include "Inflate64.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint64_t limit = uint64_t(data[0]) | uint64_t(data[1]) << 8;
    const uint8_t* packed = data + 2;
    size_t packedSize = size - 2, pos = 0;
    uint64_t out = 0;
    common::deflate64::inflate64(
        [&](uint8_t* dst, size_t n) {
            n = std::min({n, packedSize - pos, size_t(7)});
            if (n) std::memcpy(dst, packed + pos, n);
            pos += n;
            return n;
        },
        limit,
        [&](const uint8_t*, size_t n) {
            out += n;
            return true;
        });
    if (out > limit) __builtin_trap();
    return 0;
}
