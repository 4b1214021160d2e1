// The ARC and ZOO decoders over arbitrary packed data. The first byte picks the method, the
// next two the size to decode (up to 64 KiB); the rest is the packed data. A decoder must end,
// stay within the size, and never claim success for output whose CRC it did not compute.
//   KOPRA_FUZZ_SQUEEZE: ARC method 4; KOPRA_FUZZ_CRUNCH: ARC methods 5 to 9; otherwise ZOO LZW.
#include "ArcCoding.h"
#include "Crc16.h"
#include "ZooLzw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    uint64_t originalSize = uint64_t(data[1]) | uint64_t(data[2]) << 8;
    const uint8_t* packed = data + 3;
    size_t packedSize = size - 3, pos = 0;
    std::vector<uint8_t> out;
    uint16_t crc = 0;
    packers::InputFn input = [&](uint8_t* dst, size_t n) {
        // Small pieces, so refills happen everywhere.
        n = std::min({n, packedSize - pos, size_t(7)});
        if (n) std::memcpy(dst, packed + pos, n);
        pos += n;
        return n;
    };
    packers::OutputFn output = [&](const uint8_t* d, size_t n) {
        out.insert(out.end(), d, d + n);
        return true;
    };
#if defined(KOPRA_FUZZ_SQUEEZE) || defined(KOPRA_FUZZ_CRUNCH)
#ifdef KOPRA_FUZZ_SQUEEZE
    int method = 4;
#else
    int method = 5 + data[0] % 5;
#endif
    bool ok = packers::arc::decode(method, input, originalSize, output, &crc) ==
              packers::arc::DecodeStatus::Ok;
#else
    bool ok = packers::zoo::decodeLzw(input, originalSize, output, &crc) == packers::zoo::LzwStatus::Ok;
#endif
    if (out.size() > originalSize) __builtin_trap();
    if (ok && (out.size() != originalSize || crc != common::lzh::crc16(out.data(), out.size())))
        __builtin_trap();
    return 0;
}
