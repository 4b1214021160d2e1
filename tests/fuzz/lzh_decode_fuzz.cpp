// The LZH decoder over arbitrary packed data. The first byte picks the method (among those
// of this target, KOPRA_FUZZ_METHODS), the next two the size to decode (up to 64 KiB); the
// rest is the packed data. The decoder must end, stay within the size, and never claim success
// for output whose CRC it did not compute.
#include "Crc16.h"
#include "LzhDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
#ifndef KOPRA_FUZZ_METHODS
#define KOPRA_FUZZ_METHODS "-lh0-", "-lh4-", "-lh5-", "-lh6-", "-lh7-"
#endif
    static const char* const kMethods[] = {KOPRA_FUZZ_METHODS};
    const char* method = kMethods[data[0] % (sizeof kMethods / sizeof kMethods[0])];
    uint64_t originalSize = uint64_t(data[1]) | uint64_t(data[2]) << 8;
    const uint8_t* packed = data + 3;
    size_t packedSize = size - 3, pos = 0;
    std::vector<uint8_t> out;
    uint16_t crc = 0;
    common::lzh::DecodeStatus s = common::lzh::decode(
        method,
        [&](uint8_t* dst, size_t n) {
            // Small pieces, so refills happen everywhere.
            n = std::min({n, packedSize - pos, size_t(7)});
            if (n) std::memcpy(dst, packed + pos, n);
            pos += n;
            return n;
        },
        originalSize,
        [&](const uint8_t* d, size_t n) {
            out.insert(out.end(), d, d + n);
            return true;
        },
        &crc);
    if (out.size() > originalSize) __builtin_trap();
    if (s == common::lzh::DecodeStatus::Ok &&
        (out.size() != originalSize || crc != common::lzh::crc16(out.data(), out.size())))
        __builtin_trap();
    return 0;
}
