// LZH member headers of every level over arbitrary bytes, walked as an archive is: header,
// skip the packed data, next header, until the end mark or an error.
#include "LzhHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t pos = 0;
    auto read = [&](uint8_t* dst, size_t n) {
        n = std::min(n, size - pos);
        if (n) std::memcpy(dst, data + pos, n);
        pos += n;
        return n;
    };
    for (int members = 0; members < 1000; ++members) {
        common::lzh::Header h;
        size_t start = pos;
        if (common::lzh::readHeader(read, h) != common::lzh::HeaderStatus::Ok) break;
        // The reader consumed exactly the header it reports.
        if (pos - start != h.headerSize) __builtin_trap();
        if (h.method.size() != 5) __builtin_trap();
        // What it read can be written again (levels 0 and 2 keep the name).
        for (int level : {0, 2}) {
            std::vector<uint8_t> again = common::lzh::writeHeader(h, level);
            if (again.empty()) continue;
            size_t p = 0;
            common::lzh::Header back;
            auto readAgain = [&](uint8_t* dst, size_t n) {
                n = std::min(n, again.size() - p);
                if (n) std::memcpy(dst, again.data() + p, n);
                p += n;
                return n;
            };
            if (common::lzh::readHeader(readAgain, back) != common::lzh::HeaderStatus::Ok ||
                back.packedSize != h.packedSize || back.originalSize != h.originalSize)
                __builtin_trap();
        }
        if (h.packedSize > size - pos) break;
        pos += size_t(h.packedSize);
    }
    return 0;
}
